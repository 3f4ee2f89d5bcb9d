// The user's options: defaults, validation, persistence at Save only and
// the data store chosen for the next start.

#include <Object.h>
#include <TypeLibrary.h>
#include <documents/DataStore.h>
#include <documents/Options.h>
#include <errors/Utility.h>

#include <os/tests/TestSupport.h>
#include <registry/Registry.h>

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

const QString kKey = u"HKEY_CURRENT_USER\\SOFTWARE\\Dravonix\\Kestrix\\4.0\\Options"_s;

class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("KESTRIX_REGISTRY", registry.path().toLocal8Bit());
        qputenv("HOME", home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (home.path() + u"/config"_s).toLocal8Bit());
        zkhandler::BindComponent(kxlib::Utility::ErrorModuleBinding());
        kxlib::Utility::SetDiagnosticMode(false);
    }
    void TearDown() override { kxlib::Utility::SetDiagnosticMode(false); }

    static QStringList storedValues()
    {
        QStringList names;
        for (reg::DWORD i = 0;; ++i) {
            reg::HKEY key = 0;
            reg::HKEY root = 0;
            QString sub;
            reg::splitKeyPath(kKey, &root, &sub);
            if (reg::RegOpenKeyEx(root, sub, 0, reg::KEY_READ, &key) != 0) return names;
            QString name;
            reg::DWORD size = 256;
            const reg::LONG rc = reg::RegEnumValue(key, i, &name, &size, nullptr, nullptr, nullptr, nullptr);
            reg::RegCloseKey(key);
            if (rc != 0) return names;
            names << name;
        }
    }

    QTemporaryDir registry;
    QTemporaryDir home;
};

}  // namespace

TEST_F(OptionsTest, DefaultsWithoutAKeyAndTheDataStoreIsPrepared)
{
    auto options = kxlib::make<kxlib::Options>();
    EXPECT_EQ(options->GridFontName(), u"Arial"_s);
    EXPECT_EQ(options->CellEditorHighlightColor(), 0xFF0000);
    EXPECT_EQ(options->StartupTipIndex(), -1);
    EXPECT_EQ(options->CompletionSound(), u"KestrixChord40"_s);
    EXPECT_TRUE(options->ShowStartupDialog());
    EXPECT_FALSE(options->EnableDiagnosticMode());
    const QString store = options->DataStore();
    EXPECT_TRUE(store.endsWith(u"/Kestrix Data Store"_s)) << store.toStdString();
    EXPECT_TRUE(QDir(store + u"/Substitution Lists"_s).exists());

    // Saving the defaults creates the key and stores no value.
    options->Save();
    EXPECT_TRUE(reg::keyExists(kKey));
    EXPECT_TRUE(storedValues().isEmpty()) << storedValues().join(u","_s).toStdString();
}

TEST_F(OptionsTest, SetsAreValidatedAndAFailedSetKeepsTheValue)
{
    auto options = kxlib::make<kxlib::Options>();
    using kxlib::GridlineConstants;
    auto* o = options.get();
    struct Case {
        std::function<void(int32_t)> put;
        std::function<int32_t()> get;
        int32_t good;
        std::vector<int32_t> bad;
        QString name;
    };
    const Case cases[] = {
        {[o](int32_t v) { o->putGridFontSize(v); }, [o] { return o->GridFontSize(); }, 24, {25, 0}, u"FontSize"_s},
        {[o](int32_t v) { o->putCellEditorFontSize(v); }, [o] { return o->CellEditorFontSize(); }, 1, {-1, 99},
         u"FontSize"_s},
        {[o](int32_t v) { o->putHorizontalGridlines(GridlineConstants(v)); }, [o] { return int32_t(o->HorizontalGridlines()); },
         3, {4, -1}, u"Gridlines"_s},
        {[o](int32_t v) { o->putVerticalGridlines(GridlineConstants(v)); }, [o] { return int32_t(o->VerticalGridlines()); },
         0, {4}, u"Gridlines"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        c.put(c.good);
        for (int32_t bad : c.bad) {
            try {
                c.put(bad);
                ADD_FAILURE() << bad;
            } catch (const com::Error& e) {
                EXPECT_TRUE(e.description().contains(c.name)) << e.description().toStdString();
            }
            EXPECT_EQ(c.get(), c.good);
        }
    }
}

TEST_F(OptionsTest, ValuesPersistOnlyThroughSaveAndReloadRestoresThem)
{
    auto options = kxlib::make<kxlib::Options>();
    options->putWordChars(u"_$"_s);
    options->putMatchCase(true);
    options->Save();
    options->putWordChars(u"x"_s);
    options->putEnableDiagnosticMode(true);
    EXPECT_TRUE(kxlib::Utility::DiagnosticMode());  // at once, before any Save
    options->Reload();
    EXPECT_EQ(options->WordChars(), u"_$"_s);
    EXPECT_FALSE(options->EnableDiagnosticMode());
    EXPECT_TRUE(kxlib::Utility::DiagnosticMode());  // the process flag stays

    auto fresh = kxlib::make<kxlib::Options>();
    EXPECT_TRUE(fresh->MatchCase());
    EXPECT_EQ(fresh->WordChars(), u"_$"_s);

    // Only sets are validated: a stored 99 reads back as it is.
    ASSERT_EQ(reg::writeDword(kKey, u"CellEditorFontSize"_s, 99), 0);
    fresh->Reload();
    EXPECT_EQ(fresh->CellEditorFontSize(), 99);
}

TEST_F(OptionsTest, ANewDataStoreBecomesTheDataStoreAtTheNextLoad)
{
    QTemporaryDir place;
    const QString next = place.path() + u"/next"_s;
    auto options = kxlib::make<kxlib::Options>();
    const QString current = options->DataStore();
    options->putNewDataStore(next);
    EXPECT_TRUE(QDir(next + u"/Projects"_s).exists());  // created when set
    options->Save();
    EXPECT_EQ(options->DataStore(), current);  // this process keeps its store

    auto later = kxlib::make<kxlib::Options>();
    EXPECT_EQ(later->DataStore(), next);
    EXPECT_EQ(later->NewDataStore(), QString());
    later->Save();
    QString stored;
    EXPECT_TRUE(reg::readString(kKey, u"DataStore"_s, &stored));
    EXPECT_EQ(stored, next);
    EXPECT_FALSE(reg::readString(kKey, u"NewDataStore"_s, &stored));
}

// GridlineConstants is in the library's type library and types both
// gridline options, read and written.
TEST(OptionsTypes, TheGridlineOptionsAreTypedByGridlineConstants)
{
    com::ComPtr<com::ITypeLib> lib = kxlib::typeLibrary();
    com::ComPtr<com::ITypeInfo> constants;
    for (uint32_t i = 0; i < lib->GetTypeInfoCount() && !constants; ++i) {
        QString name;
        lib->GetDocumentation(int32_t(i), &name, nullptr, nullptr, nullptr);
        if (name == u"GridlineConstants"_s) lib->GetTypeInfo(i, constants.put());
    }
    ASSERT_TRUE(constants) << "GridlineConstants is in the type library";
    const com::TYPEATTR* attr = nullptr;
    ASSERT_EQ(constants->GetTypeAttr(&attr), com::S_OK);
    const uint16_t count = attr->cVars;
    EXPECT_EQ(attr->typekind, com::TKIND_ENUM);
    constants->ReleaseTypeAttr(attr);
    QStringList members;
    for (uint16_t i = 0; i < count; ++i) {
        const com::VARDESC* var = nullptr;
        ASSERT_EQ(constants->GetVarDesc(i, &var), com::S_OK);
        QString name;
        uint32_t got = 0;
        constants->GetNames(var->memid, &name, 1, &got);
        members << name + u'=' + QString::number(var->lpvarValue->converted(com::VT_I4).i4Val());
        constants->ReleaseVarDesc(var);
    }
    EXPECT_EQ(members, (QStringList{u"kxGridlinesNone=0"_s, u"kxGridlinesLightGray=1"_s, u"kxGridlinesDarkGray=2"_s,
                                    u"kxGridlinesBlack=3"_s, u"kxGridlines_Min=0"_s, u"kxGridlines_Max=3"_s}));

    auto options = kxlib::make<kxlib::Options>();
    com::ComPtr<com::ITypeInfo> info;
    ASSERT_EQ(options->GetTypeInfo(0, 0, info.put()), com::S_OK);
    const com::TYPEATTR* optionsAttr = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&optionsAttr), com::S_OK);
    const uint16_t functions = optionsAttr->cFuncs;
    info->ReleaseTypeAttr(optionsAttr);
    int typed = 0;
    for (uint16_t i = 0; i < functions; ++i) {
        const com::FUNCDESC* f = nullptr;
        ASSERT_EQ(info->GetFuncDesc(i, &f), com::S_OK);
        QString name;
        uint32_t got = 0;
        info->GetNames(f->memid, &name, 1, &got);
        if (name.endsWith(u"Gridlines"_s)) {
            const com::TYPEDESC& t =
                f->invkind == com::INVOKE_PROPERTYGET ? f->elemdescFunc.tdesc : f->lprgelemdescParam.at(0).tdesc;
            EXPECT_EQ(t.vt, com::VT_USERDEFINED) << name.toStdString();
            com::ComPtr<com::ITypeInfo> ref;
            if (t.vt == com::VT_USERDEFINED && info->GetRefTypeInfo(t.hreftype, ref.put()) == com::S_OK) {
                QString refName;
                ref->GetDocumentation(-1, &refName, nullptr, nullptr, nullptr);
                EXPECT_EQ(refName, u"GridlineConstants"_s) << name.toStdString();
            }
            ++typed;
        }
        info->ReleaseFuncDesc(f);
    }
    EXPECT_EQ(typed, 4) << "get and let of both options";
}
