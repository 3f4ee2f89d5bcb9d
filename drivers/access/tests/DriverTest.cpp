// The driver's entry, the project's parameters and collections, the
// problems and the pure utilities, as tables of cases.

#include "AcTestSupport.h"

#include <Collections.h>
#include <base/Problems.h>

#include <registry/Registry.h>
#include <support/RegistryKey.h>

using namespace actest;
using namespace kxac90;

namespace {

// Exercises the driver's entry object, its projects, its logged problems and its helpers, mostly
// by feeding a table of inputs through one call and comparing the answers. The tests make a Driver
// or a Project on the spot, or build a problem object, initialize it and read its texts back.
// Refusals are caught by numberOf, which yields the error number raised, or 0 when the call
// returned normally. The registry, the module state and the message box sounds outlast a single
// call, so the tests on them depend on the order of their steps.
class Driving : public AcTest {};

TEST_F(Driving, TheDefaultNameIsTheFileNameCutBeforeItsLastDot)
{
    // Only the last extension goes: "Orders.2000.mdb" keeps its inner dot and becomes
    // "Orders.2000". A name without a dot stays whole, and a null path yields an empty name
    // instead of an error.
    const std::vector<std::pair<QString, QString>> cases{
        {u"C:/Data/Orders.mdb"_s, u"Orders"_s},
        {u"C:/Data/Orders.2000.mdb"_s, u"Orders.2000"_s},
        {u"C:/Data/Orders"_s, u"Orders"_s},
        {QString(), QString()},
    };
    for (const auto& [path, name] : cases) EXPECT_EQ(defaultNameOf(path), name) << path.toStdString();
}

TEST_F(Driving, OneProjectPerParameterTextWhateverItsCaseButThatOfItsPathAndItKeepsItsFirstName)
{
    const auto driver = com::make<Driver>();
    const QString text = parametersText(params(u"/data/Orders.mdb"_s));
    const auto a = driver->GetProject(u"First"_s, text);
    ASSERT_TRUE(a);
    // Pointer equality is the point here: the second call must hand back the very same object, not
    // an equal one, and the name it passes is ignored.
    EXPECT_EQ(driver->GetProject(u"Second"_s, text).get(), a.get());
    // Another case of everything but the database's path: the same project.
    Params other = params(u"/data/Orders.mdb"_s);
    other.type = u"DATABASE"_s;
    // The workgroup is a file path too, yet its case does not separate projects; only the case of
    // the Database item does.
    other.workgroup = workgroup().toUpper();
    EXPECT_EQ(driver->GetProject(u"Third"_s, parametersText(other)).get(), a.get());
    EXPECT_EQ(static_cast<Project*>(a.get())->projectName(), u"First"_s);
    EXPECT_EQ(driver->projectCount(), 1u);
    // A path that differs in case names another file: another project.
    const auto b = driver->GetProject(u"Fourth"_s, parametersText(params(u"/data/ORDERS.mdb"_s)));
    EXPECT_NE(b.get(), a.get());
    EXPECT_EQ(driver->projectCount(), 2u);

    // A bad project type raises and stores nothing.
    Params bad = params(u"/data/Orders.mdb"_s);
    bad.type = u"adp"_s;
    QString description;
    // The count checked below must still be 2 after this refusal, so a project that fails to
    // initialize may not be left behind in the driver's store.
    EXPECT_EQ(numberOf([&] { driver->GetProject(u"Bad"_s, parametersText(bad)); }, &description), -32753);
    EXPECT_EQ(description, u"Invalid case selector (\"adp\")."_s);
    EXPECT_EQ(driver->projectCount(), 2u);
}

TEST_F(Driving, InitializeMakesAccessLoadTheAddInAndFallsBackToTheUsersKey)
{
    const QString path = QString::fromUtf16(kBuild.addInKey);
    const QString machine = u"HKEY_LOCAL_MACHINE\\"_s + path;
    const QString user = u"HKEY_CURRENT_USER\\"_s + path;
    // The default of -1 tells a missing LoadBehavior from a stored one, since the values written
    // in this test are 2 and 3. Each read opens a new key object, so nothing cached from before
    // Initialize can answer.
    const auto readLong = [](const QString& key) {
        const auto k = com::make<zkcom::RegistryKey>();
        k->putName(key);
        k->putMode(zkcom::zkKeyModeRead);
        return k->ReadLong(u"LoadBehavior"_s, -1);
    };
    const auto driver = com::make<Driver>();
    com::ComPtr<com::IDispatch> log;
    driver->Initialize(1, log);
    EXPECT_EQ(readLong(machine), 3);
    // When the machine's key takes the write, the user's key must stay untouched; the fallback is
    // not an additional write.
    EXPECT_EQ(readLong(user), -1);

    // A machine key that refuses the write: the user's key gets it.
    reg::deleteKeyTree(machine);
    {
        const auto k = com::make<zkcom::RegistryKey>();
        k->putName(machine);
        k->putMode(zkcom::zkKeyModeWrite);
        // The 2 differs from the 3 that Initialize writes. If the machine's key still holds 2
        // afterwards, the write was refused there and did not slip through.
        k->WriteLong(u"LoadBehavior"_s, 2, 0);
    }
    // The machine's hive read-only, as for a user without the right.
    const QString marker = reg::rootFolder() + u"/HKEY_LOCAL_MACHINE.readonly"_s;
    {
        // The file's presence alone makes the hive read-only, so nothing is written into it. The
        // inner block closes it before the driver runs.
        QFile f(marker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The refused write is handled inside Initialize: the caller sees 0, no error, even though the
    // machine's key could not be changed.
    EXPECT_EQ(numberOf([&] { driver->Initialize(1, log); }), 0);
    QFile::remove(marker);
    EXPECT_EQ(readLong(machine), 2);
    EXPECT_EQ(readLong(user), 3);
}

TEST_F(Driving, AfterShutDownTheDriversProblemsGoToALogOfItsOwn)
{
    const auto driver = com::make<Driver>();
    const auto library = com::createObject(u"kxlib.ProblemLog"_s);
    com::ComPtr<com::IDispatch> given = library;
    driver->Initialize(1, given);
    // Both sides are brought to IUnknown because COM defines object identity on that interface
    // alone; pointers to two other interfaces of one object may differ.
    EXPECT_EQ(static_cast<com::IUnknown*>(driverkit::ModuleState::current().problemLog().get()),
              static_cast<com::IUnknown*>(library.as<kxlib::IProblemLog>().get()));
    driver->ShutDown();
    EXPECT_NE(static_cast<com::IUnknown*>(driverkit::ModuleState::current().problemLog().get()),
              static_cast<com::IUnknown*>(library.as<kxlib::IProblemLog>().get()));
}

TEST_F(Driving, ParametersAreReadAsTheProjectExpectsThem)
{
    struct Case {
        QString type;
        int32_t projectType;  // 0: refused
        QString exclude;
        bool excluded;
    };
    // The type is matched in any case, and an absent one means a database. The exclude item counts
    // as set only for "1" or when absent: "True" and "-1" both read as false, although they look
    // like true values. In the refused "adp" row the last two fields are not compared.
    const std::vector<Case> cases{
        {QString(), kProjectTypeDatabase, QString(), true},   // neither item given
        {u"PROJECT"_s, kProjectTypeProject, u"1"_s, true},
        {u"project"_s, kProjectTypeProject, u"0"_s, false},
        {u"Database"_s, kProjectTypeDatabase, u"True"_s, false},
        {u"database"_s, kProjectTypeDatabase, u"-1"_s, false},
        {u"adp"_s, 0, u"1"_s, true},
    };
    for (const Case& c : cases) {
        const auto data = com::make<zkcom::DataString>();
        // An empty string in the table means that the item is left out of the parameter text,
        // which is not the same as giving it an empty value.
        if (!c.type.isEmpty()) data->SetValue(u"ProjectType"_s, c.type, false);
        if (!c.exclude.isEmpty()) data->SetValue(u"ExcludeQueryFields"_s, c.exclude, false);
        data->SetValue(u"Database"_s, u"/x.mdb"_s, false);
        const auto p = com::make<Project>();
        const int n = numberOf([&] { p->Initialize(u"P"_s, data->Text()); });
        if (c.projectType == 0) {
            EXPECT_EQ(n, -32753) << c.type.toStdString();
            continue;
        }
        EXPECT_EQ(n, 0);
        EXPECT_EQ(p->ProjectType(), c.projectType) << c.type.toStdString();
        EXPECT_EQ(p->ExcludeQueryFields(), c.excluded) << c.exclude.toStdString();
        // No row supplies ExcludeLinkedTableFields, so this checks its default, as the Admin
        // checks below do for the user.
        EXPECT_TRUE(p->ExcludeLinkedTableFields());
        EXPECT_EQ(p->DatabaseUser(), u"Admin"_s);
        EXPECT_EQ(p->CurrentUser(), u"Admin"_s);
    }
}

TEST_F(Driving, CollectionsAreListedByNameAndFoundWithoutRegardToCase)
{
    const auto database = project(params(u"/x.mdb"_s));
    EXPECT_EQ(database->EnumCollections(),
              u"CommandBars\tDataAccessPages\tForms\tImportSpecs\tMacros\tModules\tQueries\tRelationships\tReports\t"
              "Tables"_s);
    EXPECT_TRUE(database->GetCollection(u"tables"_s));
    // The lookup by name and the Tables property must lead to one object. Both are compared as
    // IDispatch, since pointers of different interface types could differ for the same object.
    EXPECT_EQ(static_cast<com::IDispatch*>(database->GetCollection(u"tables"_s).as<com::IDispatch>().get()),
              database->Tables().get());
    Params p = params(u"/x.adp"_s);
    p.type = u"Project"_s;
    const auto adp = project(p);
    // Against the database's list, ImportSpecs, Queries, Relationships and Tables are gone. Asking
    // for one of them gives null and raises nothing, as the next two checks show.
    EXPECT_EQ(adp->EnumCollections(), u"CommandBars\tDataAccessPages\tForms\tMacros\tModules\tReports"_s);
    EXPECT_FALSE(adp->GetCollection(u"Tables"_s));
    EXPECT_FALSE(adp->Tables());
    // The project has no commands; the collections none of their own.
    EXPECT_EQ(database->EnumCommands(), QString());
    const auto tables = database->GetCollection(u"Tables"_s);
    EXPECT_EQ(tables->EnumCommands(), QString());
    // Each command is one line of four tab-separated fields, and CR LF parts the lines, as the two
    // commands of a query show. The object name "Any" belongs to no object made here, so the list
    // depends on the collection alone.
    EXPECT_EQ(tables->EnumObjectCommands(u"Any"_s), u"&Design\t26\tFalse\tOpen the table in design view."_s);
    EXPECT_EQ(database->GetCollection(u"Queries"_s)->EnumObjectCommands(u"Any"_s),
              u"&Design\t26\tFalse\tOpen the query in design view.\r\n&SQL\t0\tFalse\tOpen the query in SQL view."_s);
    EXPECT_EQ(database->GetCollection(u"Macros"_s)->EnumObjectCommands(u"Any"_s), QString());
    EXPECT_EQ(numberOf([&] { database->GetCollection(u"Forms"_s)->ExecuteObjectCommand(u"F"_s, 1); }), -32753);
    database->TearDown();
}

TEST_F(Driving, TheRequirementsProblemDescribesTheBuildAndOffersTwoSolutions)
{
    const auto describe = [](int32_t build) {
        const auto p = com::make<prbVerifySystemRequirements>();
        p->Initialize(build);
        return p->Description();
    };
    // The number of blank lines tells the three outcomes apart: build 0 gives the "not found" text
    // with two, a build that is too old gives one, and a sufficient build gives no text at all.
    // The limit lies between 3821 and 3822.
    EXPECT_EQ(describe(0).count(u"\r\n\r\n"_s), 2);
    EXPECT_TRUE(describe(0).startsWith(u"Microsoft Access 2000 was not found on your system.\r\n\r\n"_s));
    const QString old = describe(3821);
    EXPECT_EQ(old.count(u"\r\n\r\n"_s), 1);
    EXPECT_TRUE(old.contains(u"version number of 9.0.3821."_s));
    EXPECT_TRUE(old.endsWith(u"Access 2000 SR-1 has a version number of 9.0.3822, and Kestrix works with 9.0.3822 or "
                             "above."_s));
    EXPECT_EQ(describe(3822), QString());

    const auto p = com::make<prbVerifySystemRequirements>();
    p->Initialize(2719);
    QStringList params;
    p->GetParameters(params);
    EXPECT_EQ(params, (QStringList{QString(), u"2719"_s}));
    const auto copy = com::make<prbVerifySystemRequirements>();
    // A problem must survive being reduced to its parameter strings: the copy never sees
    // Initialize, yet has to give the same task and description as the source.
    copy->SetParameters(params);
    EXPECT_EQ(copy->Task(), u"VerifySystemRequirements('kxac90')"_s);
    EXPECT_EQ(copy->Description(), p->Description());
    const auto solutions = copy->Solutions();
    ASSERT_TRUE(solutions);
    // The solutions are made once and kept, so a second call returns the same collection. Its
    // items are counted from zero.
    EXPECT_EQ(copy->Solutions().get(), solutions.get());
    ASSERT_EQ(solutions->Count(), 2);
    EXPECT_EQ(solutions->Item(Variant::i4(0))->Name(), u"Install Access 2000"_s);
    EXPECT_FALSE(solutions->Item(Variant::i4(0))->CanImplement());
    EXPECT_TRUE(solutions->Item(Variant::i4(1))->CanImplement());
    EXPECT_TRUE(solutions->Item(Variant::i4(1))->Description().endsWith(u')'));
}

TEST_F(Driving, TheProcedureNameProblemNamesTheModulesPlace)
{
    // The prefixes are matched with their case: "Form_Orders" is read as a form's module,
    // "form_Orders" as an ordinary one. "Form_" alone still counts as a form, with an empty name.
    const std::vector<std::pair<QString, QString>> cases{
        {u"Form_Orders"_s, u"the module belonging to form 'Orders'"_s},
        {u"Report_Sales"_s, u"the module belonging to report 'Sales'"_s},
        {u"form_Orders"_s, u"module 'form_Orders'"_s},
        {u"Module1"_s, u"module 'Module1'"_s},
        {u"Form_"_s, u"the module belonging to form ''"_s},
    };
    for (const auto& [module, place] : cases) {
        const auto p = com::make<prbVerifyProcedureName>();
        p->Initialize(u"C:/Data"_s, module, u"Main"_s);
        EXPECT_TRUE(p->Description().startsWith(u"Duplicate procedure name 'Main' found in "_s + place +
                                                u" in project 'C:/Data'. The duplicate procedure was not inspected."_s))
            << p->Description().toStdString();
    }
    const auto p = com::make<prbVerifyProcedureName>();
    p->Initialize(u"C:/Data"_s, u"Utilities"_s, u"Main"_s);
    EXPECT_EQ(p->Task(), u"VerifyProcedureName('Utilities.Main')"_s);
    ASSERT_TRUE(p->Solutions());
    EXPECT_EQ(p->Solutions()->Item(Variant::i4(0))->Name(), u"Remove Ambiguous Names"_s);
}

TEST_F(Driving, TheBackendProblemShowsTheEnginesMessageUnlessTheDatabaseIsInDesign)
{
    const auto p = com::make<prbOpenBackendDatabase>();
    p->Initialize(u"/b.mdb"_s, 3734, u"Locked."_s);
    // Error 3734 replaces the engine's message with the design view text and offers no solutions,
    // while 3044 below passes its message through.
    EXPECT_FALSE(p->Description().contains(u"Locked."_s));
    EXPECT_TRUE(p->Description().contains(u"currently open in design view"_s));
    EXPECT_FALSE(p->Solutions());
    const auto q = com::make<prbOpenBackendDatabase>();
    q->Initialize(u"/b.mdb"_s, 3044, u"Not a valid path."_s);
    EXPECT_TRUE(q->Description().startsWith(u"Couldn't open the backend database '/b.mdb'. Not a valid path."_s))
        << q->Description().toStdString();
    EXPECT_FALSE(q->Description().contains(u"run-time error"_s));
    EXPECT_EQ(q->Task(), u"OpenBackendDatabase('/b.mdb')"_s);
}

TEST_F(Driving, ConnectTextsSplitIntoTypeAndLowerCasePath)
{
    struct Case {
        QString connect, type, path;
        int error;
    };
    // Type and path lose their surrounding spaces, and only the path is lowered: "ODBC; DATABASE=
    // Sales ;DSN=x" gives "ODBC" and "sales". The key itself is matched with its case, so
    // "database=" yields no path. An empty text is accepted, but one without a semicolon raises
    // -32751.
    const std::vector<Case> cases{
        {QString(), QString(), QString(), 0},
        {u";DATABASE=C:\\Data\\Back.MDB"_s, QString(), u"c:\\data\\back.mdb"_s, 0},
        {u"ODBC; DATABASE= Sales ;DSN=x"_s, u"ODBC"_s, u"sales"_s, 0},
        {u"Text;database=c:\\x"_s, u"Text"_s, QString(), 0},
        {u"no separator"_s, QString(), QString(), -32751},
    };
    for (const Case& c : cases) {
        // Starting from "?" shows that both outputs are written even when the result is empty; a
        // parser that left them alone would fail the empty rows.
        QString type = u"?"_s, path = u"?"_s;
        EXPECT_EQ(numberOf([&] { Utility::ParseConnectString(c.connect, type, path); }), c.error);
        if (c.error) continue;
        EXPECT_EQ(type, c.type) << c.connect.toStdString();
        EXPECT_EQ(path, c.path) << c.connect.toStdString();
    }
}

TEST_F(Driving, ControlNamesMapAsCodeKnowsThem)
{
    // Each character that is no letter, digit or underscore becomes one underscore, and a letter
    // such as "Ä" stays. Different names can therefore map to the same one, as the first three
    // rows do.
    const std::vector<std::pair<QString, QString>> cases{
        {u"My Control"_s, u"My_Control"_s},
        {u"My_Control"_s, u"My_Control"_s},
        {u"My#Control"_s, u"My_Control"_s},
        {u"Ärger-1"_s, u"Ärger_1"_s},
    };
    for (const auto& [name, mapped] : cases) EXPECT_EQ(Utility::MapControlName(name), mapped);
}

TEST_F(Driving, IdenticalMeansTheSameTypeAndValue)
{
    struct Case {
        Variant a, b;
        bool identical;
    };
    // No conversion takes place: a 16-bit 1 and a 32-bit 1 differ, text is compared with its case,
    // and Null differs from Empty although each is identical to itself.
    const std::vector<Case> cases{
        {Variant::i2(1), Variant::i4(1), false},
        {Variant(u"abc"_s), Variant(u"ABC"_s), false},
        {Variant(u"abc"_s), Variant(u"abc"_s), true},
        {Variant(), Variant(), true},
        {Variant::null(), Variant::null(), true},
        {Variant::null(), Variant(), false},
        {Variant::i4(7), Variant::i4(7), true},
    };
    for (const Case& c : cases) EXPECT_EQ(Utility::Identical(c.a, c.b), c.identical) << c.a.debugString().toStdString();
}

TEST_F(Driving, AccessIsFoundThroughTheInstallerAndIsNewEnough)
{
    const QString exe = Utility::Access9EXEPath();
    EXPECT_TRUE(exe.endsWith(u"/Office/MSACCESS.EXE"_s)) << exe.toStdString();
    // The section from 0 to -2 drops the last path segment, so ".../Office/MSACCESS.EXE" leaves
    // ".../Office" without a trailing slash.
    EXPECT_EQ(Utility::AccessFolder(), exe.section(u'/', 0, -2));
    EXPECT_EQ(Utility::AccessBuild(), 3822);
    EXPECT_TRUE(Utility::VerifySystemRequirements());
    EXPECT_TRUE(Utility::MSAINPath().endsWith(u"/Office/1033/msain900.dll"_s)) << Utility::MSAINPath().toStdString();
    // A passed check logs no problem. Build 3822 is the lowest one accepted, so this also covers
    // the edge of the requirement.
    EXPECT_TRUE(loggedTasks().isEmpty());
    EXPECT_EQ(numberOf([] { Utility::ObjectIsOpen(nullptr, 7, u"x"_s); }), -32753);
}

TEST_F(Driving, TheMessageBoxSoundsSwapAndComeBack)
{
    // Each call returns the setting it replaces, filled up to five comma-separated fields:
    // "a.wav,b.wav" comes back as "a.wav,b.wav,,,". The second call already clears the sounds, and
    // the third proves it.
    const QString before = Utility::SetMsgBoxSound(u"a.wav,b.wav"_s);
    EXPECT_EQ(before, u",,,,"_s);
    EXPECT_EQ(Utility::SetMsgBoxSound(QString()), u"a.wav,b.wav,,,"_s);
    EXPECT_EQ(Utility::SetMsgBoxSound(QString()), u",,,,"_s);
}

}  // namespace
