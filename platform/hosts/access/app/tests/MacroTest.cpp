// Macros through SaveAsText and LoadFromText in both versions: the text
// read with its freedoms and written in one canonical form, and every
// refused text leaving the stored macros as they were.

#include "AppFixture.h"

#include <QFile>

using namespace acctest;

namespace {

// The helpers drive the host with script statements, as a user of the automation objects would,
// and pass text through files in the fixture's temporary folder. The test parameter is the Access
// version, 9 or 8.
class Macros : public AppFixture {
protected:
    QString file(const QString& name, const QByteArray& bytes)
    {
        // Both in.txt and bad.txt are written again and again within one test, so the old bytes
        // must go first. The file closes, and so reaches the disk, when f is destroyed on return,
        // before the caller hands the path to the script.
        const QString path = folder.path(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }
    QByteArray read(const QString& path)
    {
        // A file that cannot be opened gives empty bytes, so the comparison in the test fails
        // instead of the helper.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void load(const QString& name, const QByteArray& text)
    {
        // The two-argument arg fills both places in one pass, so a name or path that itself holds
        // "%2" is not filled a second time.
        run(u"Application.LoadFromText 4, \"%1\", \"%2\""_s.arg(name, file(u"in.txt"_s, text)));
    }
    QByteArray saved(const QString& name)
    {
        const QString out = folder.path(u"out.txt"_s);
        run(u"Application.SaveAsText 4, \"%1\", \"%2\""_s.arg(name, out));
        return read(out);
    }
};

// Indentation, blanks around "=", a value split over two lines, escapes,
// a header key inside a block and a Windows-1252 character.
const QByteArray kLoose = "Version =196611\r\n"
                          "Begin\r\n"
                          "  MacroName = \"Start\"\r\n"
                          "  Action=\"MsgBox\"\r\n"
                          "      Comment =\"first \\015\\012second\"\r\n"
                          "  Argument =\"Gr\xFC\xDF \\\"you\\\" \"\r\n"
                          "  \"and more\"\r\n"
                          "  Argument = \"-1\"\r\n"
                          "  ColumnsShown = 3\r\n"
                          "End\r\n"
                          "Begin\r\n"
                          "Condition =\"[x] > 1\"\r\n"
                          "Action =\"Beep\"\r\n"
                          "End\r\n";

// Compared with kLoose, ColumnsShown has moved from the block into the header, keys stand four
// blanks in with one blank before "=", and the two halves of the split value are joined to one:
// the trailing blank of the first half separates "you" from "and more".
const QByteArray kCanonical = "Version =196611\r\n"
                              "ColumnsShown =3\r\n"
                              "Begin\r\n"
                              "    MacroName =\"Start\"\r\n"
                              "    Action =\"MsgBox\"\r\n"
                              "    Comment =\"first \\015\\012second\"\r\n"
                              "    Argument =\"Gr\xFC\xDF \\\"you\\\" and more\"\r\n"
                              "    Argument =\"-1\"\r\n"
                              "End\r\n"
                              "Begin\r\n"
                              "    Condition =\"[x] > 1\"\r\n"
                              "    Action =\"Beep\"\r\n"
                              "End\r\n";

TEST_P(Macros, ALooseTextLoadsAndSavesInTheCanonicalForm)
{
    load(u"AutoExec"_s, kLoose);
    // Loaded as AutoExec and asked for as autoexec: macro names are matched without regard to
    // case.
    EXPECT_EQ(saved(u"autoexec"_s), kCanonical);
    // Stable: what was saved loads and saves to the same bytes.
    load(u"Copy"_s, kCanonical);
    EXPECT_EQ(saved(u"Copy"_s), kCanonical);
    // The macro is a document of the Scripts container, and renames as one.
    run(u"Application.DoCmd.Rename \"Startup\", 4, \"Copy\""_s);
    EXPECT_EQ(saved(u"Startup"_s), kCanonical);
    // The old name must be unknown now, which shows that the rename moved the macro rather than
    // copied it.
    EXPECT_EQ(error(u"Application.SaveAsText 4, \"Copy\", \"x.txt\""_s), 7874);
}

TEST_P(Macros, ARefusedTextNamesItsLineAndChangesNothing)
{
    load(u"Macro1"_s, kCanonical);
    // Every case below loads over Macro1, so a text that is applied in part would show up against
    // this snapshot.
    const QStringList before = dump();
    struct Case {
        QByteArray text;
        int line;
    };
    std::vector<Case> cases = {
        {"Version =1\r\nBegin\r\n    Action =\"MsgBox\"\r\n\r\nEnd\r\n", 4},            // a blank line
        {"Version =1\r\nBegin\r\n    Actoin =\"MsgBox\"\r\nEnd\r\n", 3},                // an unknown key
        {"Version =1\r\nBegin\r\n    Action =\"Explode\"\r\nEnd\r\n", 4},               // an unknown action
        {"Version =1\r\nBegin\r\n    Action =\"Beep\"\r\n    Argument =\"x\"\r\nEnd\r\n", 5},  // too many arguments
        {"Version =1\r\nBegin\r\n    Action =MsgBox\r\nEnd\r\n", 3},                   // not quoted
        {"Version =1\r\nBegin\r\nBegin\r\nEnd\r\n", 3},
        {"Version =1\r\nEnd\r\n", 2},
        {"Version =1\r\nBegin\r\n    Action =\"Beep\"\r\n", 4},
        {"ColumnsShown =x\r\n", 1},
    };
    QByteArray eleven = "Begin\r\n    Action =\"SendObject\"\r\n";
    for (int i = 0; i < 11; ++i) eleven += "    Argument =\"\"\r\n";
    cases.push_back({eleven + "End\r\n", 13});
    if (GetParam() == 8) cases.push_back({"Begin\r\n    Action =\"OpenDataAccessPage\"\r\nEnd\r\n", 3});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        try {
            script->ExecuteStatement(u"Application.LoadFromText 4, \"Macro1\", \"%1\""_s.arg(file(u"bad.txt"_s, c.text)));
            ADD_FAILURE() << "loaded";
        } catch (const com::Error& e) {
            EXPECT_EQ(vbNumber(e), 2128);
            EXPECT_TRUE(e.description().contains(u"bad.txt"_s)) << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(u"Line %1:"_s.arg(c.line))) << e.description().toStdString();
        }
    }
    EXPECT_EQ(dump(), before);
    // A missing file has its own error, 53, distinct from the 2128 of a text that was read and
    // refused.
    EXPECT_EQ(error(u"Application.LoadFromText 4, \"Macro1\", \"%1\""_s.arg(folder.path(u"missing.txt"_s))), 53);
    EXPECT_EQ(error(u"Application.SaveAsText 3, \"Report1\", \"x.txt\""_s), 438);
}

INSTANTIATE_TEST_SUITE_P(Versions, Macros, ::testing::Values(9, 8),
                         [](const auto& info) { return u"Access%1"_s.arg(info.param).toStdString(); });

}  // namespace
