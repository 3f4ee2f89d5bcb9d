// Every member of the object library and of the support library that takes
// an object argument, called late-bound through Invoke with Nothing, Empty
// and an object of another class in that argument: each call fails with an
// automation error (the invalid-argument error names the argument), and
// none crashes; the few arguments for which Nothing is a value of its own
// (a table below) take Nothing and Empty and still refuse the foreign object. The other arguments
// are plain values of their types, objects of the class the parameter names
// where one is at hand.

#include <errors/tests/ErrorsFixture.h>
#include <search/StringMatcher.h>
#include <search/SearchSpec.h>
#include <TypeLibrary.h>

#include <support/TypeLibrary.h>

#include <com/LateBound.h>
#include <com/VbErrors.h>

#include <QApplication>

using namespace Qt::StringLiterals;

namespace {

// The parameter's declared type, past the reference of an [in, out] one.
const com::TypeSpec& valueType(const com::ParamSpec& p)
{
    if ((p.flags & com::PARAMFLAG_FOUT) && p.type.vt() == com::VT_PTR && p.type.inner()) return *p.type.inner();
    return p.type;
}

// The interface an object parameter names (null GUID: any object).
bool objectParameter(const com::ParamSpec& p, com::GUID* iid)
{
    if (!(p.flags & com::PARAMFLAG_FIN)) return false;
    const com::TypeSpec& t = valueType(p);
    *iid = com::GUID();
    if (t.vt() == com::VT_DISPATCH || t.vt() == com::VT_UNKNOWN) return true;
    if (t.vt() == com::VT_PTR && t.inner() && t.inner()->vt() == com::VT_USERDEFINED &&
        !t.inner()->refGuid().isNull()) {
        *iid = t.inner()->refGuid();
        return true;
    }
    return false;
}

struct Call {
    QString name;  // Class.Member
    const com::ClassRecord* record;
    const com::InterfaceDescription* table;
    const com::InterfaceDescription::Member* member;
    std::vector<size_t> objects;  // indexes of the object parameters
};

class ObjectArguments : public kxtest::ErrorsTest {
protected:
    static void SetUpTestSuite()
    {
        // Members that show a window build it; a test process has no
        // application object of its own.
        if (!qApp) {
            static int argc = 1;
            static char name[] = "test_objectlib_registration";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
    }

    void SetUp() override
    {
        kxtest::ErrorsTest::SetUp();
        for (const auto& r : kxlib::registeredClasses()) m_records.push_back(r);
        for (const auto& r : zkcom::registeredClasses()) m_records.push_back(r);
    }

    std::vector<Call> calls() const
    {
        std::vector<Call> out;
        for (const com::ClassRecord& record : m_records) {
            std::vector<const com::InterfaceDescription*> tables{&record.table()};
            for (auto extra : record.extraInterfaces)
                if (const com::InterfaceDescription* d = extra()) tables.push_back(d);
            for (const com::InterfaceDescription* table : tables) {
                for (const auto& member : table->members()) {
                    Call c{QString::fromUtf8(record.name) + u'.' + member.name, &record, table, &member, {}};
                    for (size_t i = 0; i < member.params.size(); ++i) {
                        com::GUID iid;
                        if (objectParameter(member.params[i], &iid)) c.objects.push_back(i);
                    }
                    if (!c.objects.empty()) out.push_back(std::move(c));
                }
            }
        }
        return out;
    }

    // A new object of a class that implements `iid` (any class for a null
    // one but `not`'s), or null.
    com::ComPtr<com::IDispatch> objectOf(const com::GUID& iid, const com::ClassRecord* notOf = nullptr) const
    {
        for (const com::ClassRecord& record : m_records) {
            if (&record == notOf) continue;
            bool implements = iid.isNull() || record.table().iid() == iid;
            for (auto extra : record.extraInterfaces)
                if (const com::InterfaceDescription* d = extra(); d && d->iid() == iid) implements = true;
            if (!implements) continue;
            com::ComPtr<com::IDispatch> d;
            if (com::SUCCEEDED(record.create()->QueryInterface(com::IDispatch::iid(), d.putVoid())) && d) return d;
        }
        return {};
    }

    // A plain value of a parameter's type.
    com::Variant plainValue(const com::ParamSpec& p) const
    {
        if (p.defaultValue) return *p.defaultValue;
        switch (valueType(p).vt()) {
        case com::VT_BSTR: return com::Variant(QString());
        case com::VT_BOOL: return com::Variant(false);
        case com::VT_R8:
        case com::VT_R4:
        case com::VT_DATE: return com::Variant(0.0);
        case com::VT_I2:
        case com::VT_I4:
        case com::VT_UI1:
        case com::VT_UI4:
        case com::VT_USERDEFINED: return com::Variant::i4(0);
        default: return com::Variant();
        }
    }

    std::vector<com::ClassRecord> m_records;
};

// The arguments for which Nothing is a value of its own; they must still
// refuse an object of another class, and nothing may crash.
const char* const kNothingIsAValue[] = {
    "Collection.Add Item",                           // a collection holds Nothing as any item
    "EventContext.Initialize ProblemLog",            // no log: no problems counted
    "Interface.Attach pTypeInfo",                    // an interface without a description
    "NumericMatcher.Match Property",                 // asked only to convert a text
    "PropertySheet.Capture DataSource",              // no object shown
    "PropertySheet.CommitChanges DataSource",
    "PropertySheet.Interact DataSource",
    "PropertySheet.SelectObject DataSource",
    "References.SaveReplacements StatusIndicator",   // no progress shown
    "References.UndoReplacements StatusIndicator",
    "Report.Format ProgressMeter",
    "Report.Render ProgressMeter",
    "Workspace.ProblemLog RHS",                      // back to the process's own log
};

bool nothingIsAValue(const QString& member, const QString& argument)
{
    for (const char* entry : kNothingIsAValue)
        if (QString::fromUtf8(entry) == member + u' ' + argument) return true;
    return false;
}

uint16_t flagsOf(const com::InterfaceDescription::Member& m)
{
    switch (m.kind) {
    case com::INVOKE_PROPERTYGET: return com::DISPATCH_PROPERTYGET;
    case com::INVOKE_PROPERTYPUT: return com::DISPATCH_PROPERTYPUT;
    case com::INVOKE_PROPERTYPUTREF: return com::DISPATCH_PROPERTYPUTREF;
    default: return com::DISPATCH_METHOD;
    }
}

TEST_F(ObjectArguments, NothingEmptyAndAForeignObjectAreRefusedWithAnAutomationError)
{
    const std::vector<Call> all = calls();
    ASSERT_GT(all.size(), 20u) << "the sweep finds the members with object arguments";
    int refused = 0;
    for (const Call& c : all) {
        for (size_t bad : c.objects) {
            for (int kind = 0; kind < 3; ++kind) {
                com::GUID wanted;
                objectParameter(c.member->params[bad], &wanted);
                com::Variant badValue = kind == 0 ? com::Variant::nothing() : com::Variant();
                if (kind == 2) {
                    // Any object is one of an untyped parameter's class.
                    if (wanted.isNull()) continue;
                    // The search criteria, or the text matcher where the
                    // criteria are wanted.
                    const com::GUID& criteria = kxlib::SearchSpec::dispatchTable().iid();
                    const auto foreign =
                        objectOf(wanted == criteria ? kxlib::StringMatcher::dispatchTable().iid() : criteria);
                    ASSERT_TRUE(foreign) << c.name.toStdString();
                    badValue = com::Variant(foreign.get());
                }
                std::vector<com::Variant> args;
                for (size_t i = 0; i < c.member->params.size(); ++i) {
                    const com::ParamSpec& p = c.member->params[i];
                    com::GUID iid;
                    if (i == bad) {
                        args.push_back(badValue);
                    } else if (objectParameter(p, &iid)) {
                        const auto good = objectOf(iid);
                        args.push_back(good ? com::Variant(good.get()) : badValue);
                    } else {
                        args.push_back(plainValue(p));
                    }
                }
                com::ComPtr<com::IDispatch> object;
                ASSERT_TRUE(com::SUCCEEDED(c.record->create()->QueryInterface(c.table->iid(), object.putVoid())) && object)
                    << c.name.toStdString();
                const std::string what = c.name.toStdString() + " argument " +
                                         c.member->params[bad].name.toStdString() + " = " +
                                         (kind == 0 ? "Nothing" : kind == 1 ? "Empty" : "a foreign object");
                try {
                    com::invoke(object.get(), com::MemberRef(c.member->dispid), flagsOf(*c.member), args);
                    if (kind == 2 || !nothingIsAValue(c.name, c.member->params[bad].name))
                        ADD_FAILURE() << what << ": accepted";
                } catch (const com::Error& e) {
                    ++refused;
                    if (kind < 2 && e.number() == zkhandler::kErrInvalidArgument) {
                        EXPECT_TRUE(e.description().contains(c.member->params[bad].name)) << what;
                    }
                }
                // An object whose parts point back to it (a report and its
                // pages) is let go through its TearDown, as its callers do.
                for (const auto& m : c.table->members())
                    if (m.name == u"TearDown"_s) {
                        try {
                            com::invoke(object.get(), com::MemberRef(m.dispid), flagsOf(m), {});
                        } catch (const com::Error&) {
                        }
                    }
            }
        }
    }
    EXPECT_GT(refused, 0);
}

}  // namespace
