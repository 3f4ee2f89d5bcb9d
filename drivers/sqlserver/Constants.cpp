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
    // The 6.5 build's DataTypeConstants is declared with the column types
    // (Column.cpp), its PublicationTypeConstants with the replication
    // enumerations (ReplicationConstants.cpp). The help topics, each build
    // under its own prefix:
    if constexpr (k65) {
        addEnum(b, u"TopicConstants"_s,
                {{u"kxsq65Topic_Min", 1}, {u"kxsq65TopicMain", 1}, {u"kxsq65TopicObjectModel", 2},
                 {u"kxsq65Topic_Max", 2}});
    } else {
        addEnum(b, u"TopicConstants"_s,
                {{u"kxsq70Topic_Min", 1}, {u"kxsq70TopicMain", 1}, {u"kxsq70TopicObjectModel", 2},
                 {u"kxsq70Topic_Max", 2}});
    }
}

}  // namespace kxsq70
