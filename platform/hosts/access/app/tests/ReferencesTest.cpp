// Application.References and Application.Run in both versions: built-in
// references, library databases and type libraries added and removed
// (stored in the file), and procedures of registered native libraries run
// by name with by-reference arguments.

#include "AppFixture.h"

#include "LibraryDatabase.h"
#include "com/LateBound.h"
#include "registry/Registry.h"

#include <QFile>

using namespace acctest;

namespace {

class References : public AppFixture {
protected:
    // A library database naming `library`, in the fixture's folder.
    QString libraryDatabase(const QString& name, const QString& library)
    {
        const QString path = folder.path(name);
        acc::writeLibraryDatabase(path, GetParam() == 9 ? jet::Format::Jet4 : jet::Format::Jet3, library);
        return path;
    }
    void registerFixture(const QString& name)
    {
        const QString key = acc::accessLibrariesKey() + u'\\' + name;
        ASSERT_EQ(reg::writeString(key, u"Plugin"_s, QStringLiteral(KX_ACCESS_NATIVE_FIXTURE)), 0);
        ASSERT_EQ(reg::writeString(key, u"Entry"_s, u"KxTestAccessLibrary"_s), 0);
    }
    QString lateBound(const QString& expression)
    {
        try {
            return eval(expression);
        } catch (const com::Error& e) {
            return u"err:%1"_s.arg(vbNumber(e));
        }
    }
    // The Application over the same file, opened anew.
    com::ComPtr<com::IDispatch> reopened()
    {
        state->file = jet::JetFile::open(state->fullName, GetParam() == 9 ? jet::Engine::Dao36 : jet::Engine::Dao35,
                                         false);
        return acc::makeApplication(state, std::make_shared<acc::AppControl>());
    }
};

TEST_P(References, BuiltInReferencesComeFirstAndStay)
{
    const struct {
        QString expression;
        QString expected;
    } cases[] = {
        {u"Application.References.Count"_s, u"2"_s},
        {u"Application.References(1).Name"_s, u"VBA"_s},
        {u"Application.References.Item(\"access\").Name"_s, u"Access"_s},
        {u"Application.References(2).GUID"_s, acc::libraryId().toString()},
        {u"Application.References(1).GUID"_s, u"{000204EF-0000-0000-C000-000000000046}"_s},
        {u"Application.References(2).BuiltIn"_s, u"True"_s},
        {u"Application.References(2).IsBroken"_s, u"False"_s},
        {u"Application.References(3).Name"_s, u"err:9"_s},
        {u"Application.References(0).Name"_s, u"err:9"_s},
        {u"Application.References(\"Nothing here\").Name"_s, u"err:9"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression.toStdString());
        EXPECT_EQ(lateBound(c.expression), c.expected);
    }
    EXPECT_EQ(error(u"Application.References.Remove Application.References(1)"_s), 5);
    EXPECT_EQ(error(u"Application.References.Remove Nothing"_s), 5);
    EXPECT_EQ(lateBound(u"Application.References.Count"_s), u"2"_s);
}

TEST_P(References, ALibraryDatabaseIsAddedStoredAndRemoved)
{
    const QString lib = libraryDatabase(u"kxtools.mde"_s, u"KxTest"_s);
    run(u"Set r = Application.References.AddFromFile(\"%1\")"_s.arg(lib));
    EXPECT_EQ(eval(u"r.Name & \"|\" & r.BuiltIn & \"|\" & r.GUID & \"|\" & r.IsBroken & \"|\" & r.FullPath"_s),
              u"kxtools|False||False|"_s + lib);
    EXPECT_EQ(eval(u"Application.References(3).Name"_s), u"kxtools"_s);

    // Stored in the file: the Application of the file opened anew lists it.
    auto again = reopened();
    script->AddObject(u"Again"_s, again.get(), false);
    EXPECT_EQ(eval(u"Again.References.Count"_s), u"3"_s);
    EXPECT_EQ(eval(u"Again.References(\"KXTOOLS\").FullPath"_s), lib);

    // A file gone: the reference stays, broken.
    QFile::rename(lib, lib + u".away"_s);
    EXPECT_EQ(eval(u"Again.References(3).IsBroken"_s), u"True"_s);
    QFile::rename(lib + u".away"_s, lib);

    run(u"Again.References.Remove Again.References(\"kxtools\")"_s);
    EXPECT_EQ(eval(u"Again.References.Count"_s), u"2"_s);
    reopened();
    EXPECT_EQ(eval(u"Application.References.Count"_s), u"2"_s);
}

TEST_P(References, AddFromFileRefusesWhatItCannotReference)
{
    const QString lib = libraryDatabase(u"kxtools.mde"_s, u"KxTest"_s);
    QFile text(folder.path(u"notes.txt"_s));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a library\n");
    text.close();
    run(u"Application.References.AddFromFile \"%1\""_s.arg(lib));
    const QStringList before = dump();
    const struct {
        QString path;
        int error;
    } cases[] = {
        {folder.path(u"missing.mde"_s), 53},
        {folder.path(u"notes.txt"_s), 48},
        {folder.path({}), 53},  // a folder
        {lib, 32813},           // the same library again
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(error(u"Application.References.AddFromFile \"%1\""_s.arg(c.path)), c.error);
    }
    EXPECT_EQ(dump(), before);
    EXPECT_EQ(eval(u"Application.References.Count"_s), u"3"_s);
}

TEST_P(References, ATypeLibraryIsNamedByItsLibrary)
{
    run(u"Set r = Application.References.AddFromFile(\"%1\")"_s.arg(QStringLiteral(KX_OFFICE9_TYPELIB)));
    EXPECT_EQ(eval(u"r.Name & \"|\" & r.GUID & \"|\" & r.IsBroken & \"|\" & r.Kind"_s),
              u"Office|{2DF8D04C-5BFA-101B-BDE5-00AA0044DE52}|False|0"_s);
    EXPECT_EQ(error(u"Application.References.AddFromFile \"%1\""_s.arg(QStringLiteral(KX_OFFICE9_TYPELIB))), 32813);
}

TEST_P(References, RunCallsOnlyRegisteredNativeLibraries)
{
    state->pid = 4711;
    registerFixture(u"KxTest"_s);
    run(u"Application.References.AddFromFile \"%1\""_s.arg(libraryDatabase(u"unregistered.mda"_s, u"NoSuchLib"_s)));
    run(u"Application.References.AddFromFile \"%1\""_s.arg(libraryDatabase(u"kxtools.mde"_s, u"KxTest"_s)));

    // A by-reference argument comes back changed; the call runs in the instance.
    run(u"n = 21 : r = Application.Run(\"kx_Double\", n)"_s);
    EXPECT_EQ(eval(u"n & \"|\" & r"_s), u"42|doubled"_s);
    EXPECT_EQ(eval(u"Application.Run(\"KX_WHERE\")"_s), u"Microsoft Access/4711"_s);

    const struct {
        QString statement;
        int error;
    } cases[] = {
        {u"Application.Run \"kx_Fail\", 11"_s, 11},
        {u"Application.Run \"kx_Double\", \"many\""_s, 13},
        {u"Application.Run \"NoSuchProcedure\""_s, 2517},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement.toStdString());
        EXPECT_EQ(error(c.statement), c.error);
    }

    // The same library database, its native library no longer registered: nothing runs.
    ASSERT_EQ(reg::deleteKeyTree(acc::accessLibrariesKey() + u"\\KxTest"_s), 0);
    EXPECT_EQ(error(u"Application.Run \"kx_Where\""_s), 2517);
}

TEST_P(References, RunInCppWritesBackThroughReferences)
{
    registerFixture(u"KxTest"_s);
    run(u"Application.References.AddFromFile \"%1\""_s.arg(libraryDatabase(u"kxtools.mde"_s, u"KxTest"_s)));
    com::ComPtr<acc::_Application> app(application.as<acc::_Application>());
    Variant n = Variant::i4(5);
    const Variant m = Variant::missing();
    const Variant r = app->Run(u"kx_Double"_s, Variant::byRef(&n), m, m, m, m, m, m, m, m, m, m, m, m, m, m, m, m, m,
                               m, m, m, m, m, m, m, m, m, m, m, m);
    EXPECT_EQ(n.i4Val(), 10);
    EXPECT_EQ(r.bstrVal(), u"doubled"_s);
    // Late-bound from C++ as VB calls it.
    Variant k = Variant::i4(8);
    com::call(application.get(), u"Run"_s, u"kx_Double"_s, Variant::byRef(&k));
    EXPECT_EQ(k.i4Val(), 16);
}

INSTANTIATE_TEST_SUITE_P(Versions, References, ::testing::Values(9, 8),
                         [](const auto& info) { return u"Access%1"_s.arg(info.param).toStdString(); });

}  // namespace
