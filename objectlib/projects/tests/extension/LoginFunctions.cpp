// A SQLite extension for the ODBC tests: the server's login functions with
// fixed answers, so that a connection's login and user queries run unchanged
// against a SQLite database.
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

namespace {

void suserId(sqlite3_context* context, int, sqlite3_value**)
{
    sqlite3_result_int(context, 7);
}

void suserName(sqlite3_context* context, int, sqlite3_value**)
{
    sqlite3_result_text(context, "kxtester", -1, SQLITE_STATIC);
}

void userId(sqlite3_context* context, int, sqlite3_value**)
{
    sqlite3_result_int(context, 5);
}

void userName(sqlite3_context* context, int, sqlite3_value**)
{
    sqlite3_result_text(context, "dbo", -1, SQLITE_STATIC);
}

}  // namespace

extern "C" int sqlite3_extension_init(sqlite3* db, char**, const sqlite3_api_routines* api)
{
    SQLITE_EXTENSION_INIT2(api);
    struct Function {
        const char* name;
        void (*call)(sqlite3_context*, int, sqlite3_value**);
    };
    const Function functions[] = {
        {"SUSER_ID", suserId}, {"SUSER_NAME", suserName}, {"USER_ID", userId}, {"USER_NAME", userName}};
    for (const Function& f : functions) {
        const int rc = sqlite3_create_function(db, f.name, 0, SQLITE_UTF8, nullptr, f.call, nullptr, nullptr);
        if (rc != SQLITE_OK) return rc;
    }
    return SQLITE_OK;
}
