#include "Build.h"
#include "Library.h"

using namespace Qt::StringLiterals;

namespace kxsq70 {

namespace {

struct Constant {
    const char16_t* name;
    int32_t value;
};

void addEnum(com::TypeLibBuilder& b, const QString& name, std::initializer_list<Constant> constants)
{
    com::TypeBuilder& t = b.addEnum(name);
    for (const Constant& c : constants) t.constant(QString::fromUtf16(c.name), c.value);
}

}  // namespace

void addBuildConstants(com::TypeLibBuilder& b)
{
    if constexpr (k65) {
        // SQL Server 6.5's user-type numbers (systypes.usertype) of the base
        // types, declared for scripts; no property returns them.
        addEnum(b, u"DataTypeConstants"_s,
                {{u"DataType_binary", 3},       {u"DataType_char", 1},           {u"DataType_datetime", 12},
                 {u"DataType_decimal", 24},     {u"DataType_float", 8},          {u"DataType_image", 20},
                 {u"DataType_int", 7},          {u"DataType_money", 11},         {u"DataType_numeric", 10},
                 {u"DataType_real", 23},        {u"DataType_smalldatetime", 22}, {u"DataType_smallint", 6},
                 {u"DataType_smallmoney", 21},  {u"DataType_text", 19},          {u"DataType_timestamp", 80},
                 {u"DataType_tinyint", 5},      {u"DataType_varbinary", 4},      {u"DataType_varchar", 2}});
        // SQL Server 6.5 publishes by snapshot or by transaction; it has no
        // merge replication.
        addEnum(b, u"PublicationTypeConstants"_s,
                {{u"PublicationType_Snapshot", 0}, {u"PublicationType_Transactional", 1}});
        addEnum(b, u"TopicConstants"_s,
                {{u"kxsq65Topic_Min", 1}, {u"kxsq65TopicMain", 1}, {u"kxsq65TopicObjectModel", 2},
                 {u"kxsq65Topic_Max", 2}});
    }
}

}  // namespace kxsq70
