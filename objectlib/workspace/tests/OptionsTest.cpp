// The user's options: defaults, validation, persistence at Save only and
// the data store chosen for the next start.

#include <Object.h>
#include <documents/DataStore.h>
#include <documents/Options.h>
#include <errors/Utility.h>

#include <os/tests/TestSupport.h>
#include <registry/Registry.h>

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
    struct Case {
        void (kxlib::Options::*put)(int32_t);
        int32_t (kxlib::Options::*get)();
        int32_t good;
        std::vector<int32_t> bad;
        QString name;
    };
    const Case cases[] = {
        {&kxlib::Options::putGridFontSize, &kxlib::Options::GridFontSize, 24, {25, 0}, u"FontSize"_s},
        {&kxlib::Options::putCellEditorFontSize, &kxlib::Options::CellEditorFontSize, 1, {-1, 99}, u"FontSize"_s},
        {&kxlib::Options::putHorizontalGridlines, &kxlib::Options::HorizontalGridlines, 3, {4, -1}, u"Gridlines"_s},
        {&kxlib::Options::putVerticalGridlines, &kxlib::Options::VerticalGridlines, 0, {4}, u"Gridlines"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        (options.get()->*c.put)(c.good);
        for (int32_t bad : c.bad) {
            try {
                (options.get()->*c.put)(bad);
                ADD_FAILURE() << bad;
            } catch (const com::Error& e) {
                EXPECT_TRUE(e.description().contains(c.name)) << e.description().toStdString();
            }
            EXPECT_EQ((options.get()->*c.get)(), c.good);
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
