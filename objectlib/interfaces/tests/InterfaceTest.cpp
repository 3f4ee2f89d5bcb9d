// Interface documents: their file, header fields, password lock, type
// library binding, renaming, unloading and filling from a type library.

#include "DocumentFixture.h"

#include <basics/WorkspaceServices.h>
#include <interfaces/PasswordHash.h>
#include <support/File.h>

#include <com/VbErrors.h>

namespace {

using namespace kxtest;
using namespace kxlib;

// Number expected when a value itself is refused, such as an empty GUID, version 0 or a name that
// begins with a digit.
constexpr int32_t kInvalidArgument = -32751;
// Number expected when the value is acceptable but the document's state forbids the call: it is
// locked, has no password to log in with, has no editor or report factory, or is already filled.
constexpr int32_t kInvalidState = -32750;

class InterfaceTest : public DocumentTest {};

// Takes bytes in file order, two digits each, with spaces allowed for grouping. Longer numbers
// must therefore be written low byte first.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

TEST_F(InterfaceTest, ANewComponentInterfaceIsFortyBytesOnDisk)
{
    auto doc = added();
    EXPECT_EQ(doc->Name(), u"Interface1"_s);
    EXPECT_TRUE(doc->IsNew());
    EXPECT_EQ(doc->Version(), 1);
    EXPECT_EQ(doc->GUID(), u""_s);
    EXPECT_EQ(doc->PublisherName(), u""_s);
    const QByteArray bytes = bytesOf(folder() + u"/Interface1.kxi"_s);
    // The parts add up to 40 bytes: 8 + 1 + 9 + 1 + 3 + 8 + 10. The byte before each text is 0x20
    // plus its length, 0x29 for 9 characters and 0x23 for 3. The long that follows the texts, 0x26
    // or 38, is the offset of the data section, so just the last two zero bytes belong to the
    // data: no strings and no classes.
    const QByteArray expected = hex("85 20 4C 0D 4B 51 45 00") + hex("29") + "Interface" + hex("23") + "4.0" +
                                hex("26 00 00 00 F9 03 00 00") + QByteArray(10, '\0');
    // Comparing spaced hex text instead of raw bytes makes a failure print two dumps that can be
    // read side by side.
    EXPECT_EQ(bytes.toHex(' '), expected.toHex(' '));
    // An entry is the old name, ">" and the new name. The order of the entries is part of the
    // check.
    EXPECT_EQ(changes, (QStringList{u"Interface1>Interface1"_s, u">Interface1"_s}));
}

TEST_F(InterfaceTest, TheDocumentInterfaceHasAnIdOfItsOwn)
{
    EXPECT_NE(_InterfaceDocument::iid(), _Interface::iid());
    // A document answers both, as one object; its type description is the
    // document interface's.
    auto doc = added();
    com::ComPtr<_Interface> contract = doc.as<_Interface>();
    ASSERT_TRUE(contract);
    // Under COM, pointers to two interfaces of one object may differ in value, so identity is
    // asked through sameObject. The next line can compare raw pointers because both have the same
    // interface type.
    EXPECT_TRUE(com::sameObject(contract.get(), doc.get()));
    EXPECT_EQ(contract.as<_InterfaceDocument>().get(), doc.get());
    EXPECT_EQ(contract->Name(), u"Interface1"_s);
    com::ComPtr<com::ITypeInfo> info;
    ASSERT_EQ(doc->GetTypeInfo(0, 0, info.put()), com::S_OK);
    const com::TYPEATTR* attr = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attr), com::S_OK);
    EXPECT_EQ(attr->guid, _InterfaceDocument::iid());
    // The attributes are owned by the type info and must be given back after GetTypeAttr. The guid
    // is therefore read before this call, and attr must not be used after it.
    info->ReleaseTypeAttr(attr);
    // An object that offers only _Interface is not taken for a document
    // (whose further members it does not have).
    EXPECT_TRUE(owner.as<_Interface>());
    EXPECT_FALSE(owner.as<_InterfaceDocument>());
}

TEST_F(InterfaceTest, FilesReadBackEqual)
{
    auto doc = configured(u"Fixture"_s);
    doc->putDescription(u"  The fixture  "_s);
    doc->putPublisherName(u"Me"_s);
    doc->putNotes(u"n"_s);
    // Saving a changed interface raises the version by one, so the 7 set here is read back as 8.
    doc->putVersion(7);
    auto widget = doc->Classes()->Item(com::Variant(u"Widget"_s)).as<_ClassDefinition>();
    widget->putNotes(u"widget notes"_s);
    auto caption = widget->Properties()->Item(com::Variant(u"Caption"_s)).as<_PropertyDefinition>();
    caption->putReadScript(u"Caption = Widget.Caption"_s);
    // The list is given out of order on purpose. It comes back in ascending order as "-5, 438", so
    // callers can't expect their own text returned.
    caption->putBenignErrors(u"438, -5"_s);
    caption->putIgnoredChars(u"&"_s);
    caption->putIgnoreCase(true);
    caption->putDataType(kxDataTypeVB);
    doc->Save();
    EXPECT_FALSE(doc->IsDirty());

    auto back = reopened(u"Fixture"_s);
    EXPECT_EQ(back->Version(), 8);
    EXPECT_EQ(back->GUID(), kxifxGuidText());
    EXPECT_EQ(back->InterfaceType(), kxInterfaceTypePlatform);
    EXPECT_EQ(back->Description(), u"The fixture"_s);
    EXPECT_EQ(back->PublisherName(), u"Me"_s);
    EXPECT_EQ(back->Notes(), u"n"_s);
    auto classes = back->Classes();
    // The counts are asserted, not just expected, because the loops below use one document's count
    // to index both.
    ASSERT_EQ(classes->Count(), doc->Classes()->Count());
    for (int32_t i = 0; i < classes->Count(); ++i) {
        auto mine = doc->Classes()->Item(com::Variant(i));
        auto theirs = classes->Item(com::Variant(i));
        EXPECT_EQ(theirs->Name(), mine->Name());
        ASSERT_EQ(theirs->Properties()->Count(), mine->Properties()->Count()) << mine->Name().toStdString();
        for (int32_t p = 0; p < mine->Properties()->Count(); ++p)
            EXPECT_EQ(theirs->Properties()->Item(com::Variant(p))->Name(), mine->Properties()->Item(com::Variant(p))->Name());
    }
    auto w = classes->Item(com::Variant(u"Widget"_s)).as<_ClassDefinition>();
    EXPECT_EQ(w->Notes(), u"widget notes"_s);
    EXPECT_EQ(w->Identifier(), u"Id"_s);
    auto c = w->Properties()->Item(com::Variant(u"Caption"_s)).as<_PropertyDefinition>();
    EXPECT_EQ(c->ReadScript(), u"Caption = Widget.Caption"_s);
    EXPECT_EQ(c->BenignErrors(), u"-5, 438"_s);
    EXPECT_EQ(c->IgnoredChars(), u"&"_s);
    EXPECT_EQ(c->DataType(), kxDataTypeVB);
    // Only the bits in the mask 0x7807 are compared: 0x0800 and 0x0004 must be set, and 0x7003
    // must be clear. Bits outside the mask, such as 0x40, may have either value.
    EXPECT_EQ(static_cast<Property*>(c.get())->stored().flags & 0x7807u, 0x804u);
    EXPECT_EQ(c->DispatchID(), 2) << "derived again from the library";
    back->TearDown();
}

TEST_F(InterfaceTest, ANameOnlyPropertyIsItsFlagsWordAndOneIndex)
{
    auto doc = added(u"Small"_s);
    // The library must be bound before the class is added, because Add takes the description and
    // identifier from the coclass of that name.
    doc->putGUID(kxifxGuidText());
    auto widget = doc->Classes().as<_ClassesCollection>()->Add(u"Widget"_s);
    widget->Properties().as<_PropertiesCollection>()->Add(u"Caption"_s);
    doc->Save();
    // The expected tail is 14 bytes. 01 is the class count, 03 00 00 00 the class flags with the
    // low byte first, and 03 00 02 the indices into the zero-based string table. The second 01 is
    // the property count, 04 00 00 00 the property flags, and the last 01 its name. A property
    // with nothing but a name thus costs five bytes.
    const QByteArray bytes = bytesOf(doc->Path());
    // String table "A widget", "Caption", "Id", "Widget"; the class keeps
    // the coclass's help string as its description and "Id" as its
    // identifier: flags 3, name 3, description 0, identifier 2; then one
    // property: flags 4 and name "Caption" (1).
    EXPECT_TRUE(bytes.endsWith(hex("01 03 00 00 00 03 00 02 01 04 00 00 00 01"))) << bytes.toHex(' ').toStdString();
}

TEST_F(InterfaceTest, OneChangedByteIsReportedAsAnotherTypeOfFile)
{
    auto doc = configured(u"Fixture"_s);
    const QString path = doc->Path();
    QByteArray bytes = bytesOf(path);
    // XOR with 1 flips the lowest bit, so the byte is sure to change while the file keeps its
    // length. The byte lies in the data near the end, not in the header, yet opening already
    // fails: damage there is found before the data is asked for.
    bytes[bytes.size() - 3] = char(bytes[bytes.size() - 3] ^ 0x01);
    writeBytes(path, bytes);
    auto fresh = make<Interface>();
    EXPECT_FALSE(fresh->InitializeExisting(u"Fixture"_s, false, folder()));
    ASSERT_EQ(log->Count(), 1);
    EXPECT_TRUE(log->Item(com::Variant(0))->Problem()->Description().contains(u"Fixture.kxi"_s));
}

TEST_F(InterfaceTest, AMissingFileIsReportedAndNotRead)
{
    auto fresh = make<Interface>();
    // A missing file gives a false result and one log entry instead of a thrown error, and the
    // object keeps its empty fields.
    EXPECT_FALSE(fresh->InitializeExisting(u"Nowhere"_s, false, folder()));
    EXPECT_EQ(log->Count(), 1);
    EXPECT_EQ(fresh->GUID(), u""_s);
}

// A well-formed interface file whose data section is given.
void writeInterfaceFile(const QString& path, const std::function<void(zkcom::IFile*)>& data)
{
    com::ComPtr<zkcom::IFile> f(make<zkcom::File>());
    f->putPath(path);
    f->putType(u"Interface"_s);
    f->putFormat(u"4.0"_s);
    f->putMode(zkcom::zkFileModeWrite);
    // A zero holds the place of the data offset, which isn't known until the rest of the header is
    // written.
    int32_t offset = 0;
    f->PutLong(offset);
    // With flags 1 the GUID is the one header field written here, and it is empty.
    int32_t flags = 1;
    f->PutLong(flags);
    QString guid;
    f->PutString(guid);
    // The data starts where the header ends, so the position must be taken before the callback
    // writes anything.
    offset = f->Position();
    data(f.get());
    // Goes back to the placeholder at byte 22: 8 leading bytes, then "Interface" with its length
    // byte (10) and "4.0" with its length byte (4). Another type or format text of different
    // length would move this position.
    f->Seek(4 + 4 + 10 + 4);
    f->PutLong(offset);
    // The offset must be in place before the commit, or the file would keep the zero written at
    // first.
    f->Commit();
    f->putMode(zkcom::zkFileModeIdle);
}

TEST_F(InterfaceTest, CountsAndIndicesBeyondTheFileFailTheLoadWithError9)
{
    // Each case writes sound data up to one number that is too large for what the file holds. The
    // reader has to test that number before it reserves memory or indexes with it.
    const struct {
        const char* what;
        std::function<void(zkcom::IFile*)> data;
    } cases[] = {
        {"string count", [](zkcom::IFile* f) { int32_t n = 100000000; f->PutPackedLong(n); }},
        {"class count",
         [](zkcom::IFile* f) {
             // An empty string table is followed by a claim of five million classes, with no class
             // bytes behind it.
             int32_t n = 0, classes = 5000000;
             f->PutPackedLong(n);
             f->PutPackedLong(classes);
         }},
        {"name index",
         [](zkcom::IFile* f) {
             // The table holds one string, so 0 is the sole valid index and the class name index 7
             // points past it.
             int32_t one = 1, flags = 0, index = 7, none = 0;
             QString name = u"Widget"_s;
             f->PutPackedLong(one);
             f->PutString(name);
             f->PutPackedLong(one);
             f->PutLong(flags);
             f->PutPackedLong(index);
             f->PutPackedLong(none);
         }},
        {"benign error count",
         [](zkcom::IFile* f) {
             // The data is valid down to the first property of the first class. Its flag 0x40
             // announces a list of benign errors after the name, and the count of that list is
             // what goes too far.
             int32_t one = 1, zero = 0, flags = 0x40, huge = 1000000;
             QString name = u"Widget"_s;
             f->PutPackedLong(one);
             f->PutString(name);
             f->PutPackedLong(one);
             f->PutLong(zero);
             f->PutPackedLong(zero);
             f->PutPackedLong(one);
             f->PutLong(flags);
             f->PutPackedLong(zero);
             f->PutPackedLong(huge);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = app.path() + u"/Bad.kxi"_s;
        writeInterfaceFile(path, c.data);
        auto doc = make<Interface>();
        // Opening reads the header alone, so it succeeds. The data is read at the first call of
        // Classes, which is where the error must appear.
        EXPECT_TRUE(doc->InitializeExisting(u"Bad"_s, false, app.path())) << "the header is sound";
        EXPECT_EQ(errorOf([&] { doc->Classes(); }), com::vbErrorHResult(9));
        // A failed load must leave no partly built class list behind, or a later call could take
        // it for the real content.
        EXPECT_FALSE(doc->ClassList());
        doc->TearDown();
    }
}

TEST_F(InterfaceTest, DefaultTextsAreNotStoredAndReadAsTheDefaultsOfTheDay)
{
    auto doc = added(u"Texts"_s);
    // The text differs from the default in case only. It comes back in the default's own spelling,
    // so the comparison ignores case and the typed text isn't kept.
    doc->putPublisherName(u"DRAVONIX"_s);
    doc->putCopyrightNotice(static_cast<Interface*>(doc.get())->DefaultCopyrightNotice());
    doc->Save();
    EXPECT_EQ(static_cast<Interface*>(doc.get())->DefaultCopyrightNotice(),
              u"Copyright \u00A9 2026 Dravonix. All rights reserved."_s);
    // Moving the fixture's date between save and reading shows where the year comes from. Had the
    // notice been stored, it would still say 2026.
    today = QDate(2030, 1, 1);
    auto back = reopened(u"Texts"_s);
    EXPECT_EQ(back->PublisherName(), u"Dravonix"_s);
    EXPECT_EQ(back->CopyrightNotice(), u"Copyright \u00A9 2030 Dravonix. All rights reserved."_s);
    EXPECT_EQ(back->SupportURL(), u""_s) << "an empty text differs from its default and is stored";
}

TEST_F(InterfaceTest, LoadingTheDataKeepsHeaderEditsMadeInMemory)
{
    configured(u"Fixture"_s);
    auto back = reopened(u"Fixture"_s);
    // The edit comes before the data is loaded. Loading must fill in the classes without reading
    // the header fields again, or this text would be lost.
    back->putDescription(u"edited"_s);
    EXPECT_TRUE(back->Load(true));
    EXPECT_GT(back->Classes()->Count(), 0);
    EXPECT_EQ(back->Description(), u"edited"_s);
    back->TearDown();
}

TEST_F(InterfaceTest, SavingAnUnchangedInterfaceWritesNothingButEndsNew)
{
    auto doc = added(u"Quiet"_s);
    const QByteArray before = bytesOf(doc->Path());
    // Adding the document has already recorded changes, so they are cleared to let the last check
    // see the save alone.
    changes.clear();
    doc->Save();
    EXPECT_FALSE(doc->IsNew());
    EXPECT_EQ(doc->Version(), 1);
    EXPECT_EQ(bytesOf(doc->Path()), before);
    EXPECT_TRUE(changes.isEmpty());
}

TEST_F(InterfaceTest, TextLetsTrimAndOnlyChangesMarkTheHeader)
{
    auto doc = added(u"Texts"_s);
    doc->Save();
    doc->putDescription(u"  about  "_s);
    EXPECT_EQ(doc->Description(), u"about"_s);
    EXPECT_TRUE(doc->IsDirty());
    doc->Save();
    // The comparison is made with the trimmed text, so setting the same words again leaves the
    // document unchanged.
    doc->putDescription(u"about"_s);
    EXPECT_FALSE(doc->IsDirty());
    EXPECT_EQ(errorOf([&] { doc->putVersion(0); }), kInvalidArgument);
    doc->putVersion(2);
    // Without this save the document would still be dirty from version 2, and the next check would
    // prove nothing.
    doc->Save();
    doc->putVersion(doc->Version());
    EXPECT_TRUE(doc->IsDirty()) << "the same version still marks the header";
}

TEST_F(InterfaceTest, TheTypeLibraryDecidesPlatformOrComponent)
{
    auto doc = added(u"Lib"_s);
    EXPECT_EQ(errorOf([&] { doc->putGUID(u""_s); }), kInvalidArgument);
    try {
        doc->putGUID(u"{00000000-0000-0000-0000-000000000001}"_s);
        ADD_FAILURE() << "no error";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), -32767);
        // The number alone doesn't identify the problem, since a name already in use gives -32767
        // too. The start of the text tells them apart.
        EXPECT_TRUE(e.description().startsWith(u"Type library not found."_s));
    }
    EXPECT_EQ(typeLibRefreshes, 1) << "the list of libraries is read again before giving up";
    // The interface type follows the library at each change of GUID: this library makes it a
    // component, and the next one turns the same document into a platform interface.
    doc->putGUID(kxifxGuid(60).toString());
    EXPECT_EQ(doc->InterfaceType(), kxInterfaceTypeComponent);
    doc->putGUID(kxifxGuidText());
    EXPECT_EQ(doc->InterfaceType(), kxInterfaceTypePlatform);
    ASSERT_TRUE(doc->TypeLib());
    EXPECT_EQ(doc->TypeLib()->Name(), u"kxifx"_s);
}

TEST_F(InterfaceTest, ThePasswordLocksEditsButNotReadingRenamingOrSaving)
{
    auto doc = configured(u"Guarded"_s);
    doc->SetPassword(u"Secret"_s);
    EXPECT_TRUE(doc->IsSecured());
    EXPECT_FALSE(doc->IsLocked()) << "setting the password logs in";
    doc->Save();
    EXPECT_EQ(static_cast<Interface*>(doc.get())->PasswordHashValue(), 160506673);

    auto back = reopened(u"Guarded"_s);
    EXPECT_TRUE(back->IsLocked());
    EXPECT_EQ(errorOf([&] { back->putDescription(u"x"_s); }), kInvalidState);
    // Clearing the password has to be refused as well, since otherwise anyone could lift the lock
    // without knowing it.
    EXPECT_EQ(errorOf([&] { back->SetPassword(u""_s); }), kInvalidState);
    EXPECT_EQ(back->PasswordHashValue(), 160506673) << "the refused change keeps the old hash";
    // The lock reaches below the document: the class collection and single properties refuse edits
    // with the same error, while reading through them still works.
    EXPECT_EQ(errorOf([&] { back->Classes().as<_ClassesCollection>()->Remove(com::Variant(0)); }), kInvalidState);
    auto caption = back->Classes()->Item(com::Variant(u"Widget"_s))->Properties()->Item(com::Variant(u"Caption"_s));
    EXPECT_EQ(errorOf([&] { caption->putIsOneBased(true); }), kInvalidState);
    // Passwords are case sensitive; "secret" and "Secret" have different hashes.
    EXPECT_FALSE(back->Login(u"secret"_s));
    EXPECT_TRUE(back->Login(u"Secret"_s));
    back->putDescription(u"x"_s);
    EXPECT_FALSE(back->Login(u"wrong"_s));
    EXPECT_TRUE(back->IsLocked()) << "a wrong password ends the login";
    back->TearDown();

    EXPECT_TRUE(doc->Login(u"Secret"_s));
    // An empty password removes the protection. After that a login is an error, not a harmless
    // success, because there is nothing to log in to.
    doc->SetPassword(u""_s);
    EXPECT_FALSE(doc->IsSecured());
    EXPECT_EQ(errorOf([&] { doc->Login(u"Secret"_s); }), kInvalidState);
    doc->Save();
    EXPECT_FALSE(reopened(u"Guarded"_s)->IsSecured());
}

TEST_F(InterfaceTest, ALockedInterfaceCanBeRenamed)
{
    auto doc = configured(u"Guarded"_s);
    doc->SetPassword(u"Secret"_s);
    doc->Save();
    // Dropping the loaded documents makes the next Item call read the file again, which gives a
    // document without the login that SetPassword had granted.
    interfaces->TearDown();
    auto locked = interfaces->Item(com::Variant(u"Guarded"_s)).as<_InterfaceDocument>();
    ASSERT_TRUE(locked->IsLocked());
    locked->putName(u"Renamed"_s);
    EXPECT_TRUE(QFileInfo::exists(folder() + u"/Renamed.kxi"_s));
    EXPECT_FALSE(QFileInfo::exists(folder() + u"/Guarded.kxi"_s));
    // The collection must find the document under its new name, whatever the case, and return the
    // same object instead of opening the file a second time.
    EXPECT_EQ(interfaces->Item(com::Variant(u"renamed"_s)).get(), static_cast<_Interface*>(locked.get()));
}

TEST(PasswordHash, FixedConstantsGiveTheseHashes)
{
    // These values must not change, because the hash is saved in interface files and another
    // result would shut users out of documents they have locked.
    const struct {
        QString text;
        int32_t hash;
    } cases[] = {{u""_s, 0}, {u"a"_s, 9508}, {u"A"_s, 4292}, {u"Secret"_s, 160506673}, {u"secret"_s, 73903794}};
    for (const auto& c : cases) EXPECT_EQ(PasswordHash(c.text), c.hash) << c.text.toStdString();
    EXPECT_EQ(PasswordHash(u"\u20AC"_s), PasswordHash(u"?"_s)) << "codes beyond 8 bits count as ?";
    // A long text of the highest 8-bit code drives the sum up. The result must stay within a
    // signed 32-bit number and not wrap to zero or below.
    EXPECT_GT(PasswordHash(QString(5000, u'\u00FF')), 0);
}

TEST_F(InterfaceTest, RenamingChecksTheNameAndMovesTheFile)
{
    auto a = added(u"Alpha"_s);
    added(u"Beta"_s);
    changes.clear();
    // Names are compared without case, so the document would collide with itself here. A change of
    // case only has to be let through.
    a->putName(u"ALPHA"_s);
    EXPECT_EQ(a->Name(), u"ALPHA"_s);
    try {
        a->putName(u"beta"_s);
        ADD_FAILURE() << "no error";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number(), -32767);
        EXPECT_TRUE(e.description().startsWith(u"Name already in use."_s));
    }
    EXPECT_EQ(errorOf([&] { a->putName(u"1st"_s); }), kInvalidArgument);
    a->putName(u"Gamma"_s);
    EXPECT_TRUE(QFileInfo::exists(folder() + u"/Gamma.kxi"_s));
    // The two refused names leave no entry, so listeners hear of completed renames only.
    EXPECT_EQ(changes, (QStringList{u"Alpha>ALPHA"_s, u"ALPHA>Gamma"_s}));
    EXPECT_FALSE(a->IsDirty());
}

TEST_F(InterfaceTest, UnloadWithSaveYesSavesWithoutAnEditor)
{
    auto doc = added(u"Kept"_s);
    doc->putNotes(u"keep me"_s);
    EXPECT_TRUE(doc->Unload(kxUnloadSaveYes));
    EXPECT_EQ(reopened(u"Kept"_s)->Notes(), u"keep me"_s);

    doc->putNotes(u"drop me"_s);
    EXPECT_TRUE(doc->Unload(kxUnloadSaveNo));
    // The document object stays usable after Unload. Reading Notes loads the saved file again,
    // which is why the earlier text returns and "drop me" is gone.
    EXPECT_EQ(doc->Notes(), u"keep me"_s) << "unloaded content is read again";
}

TEST_F(InterfaceTest, UnloadRefusesWhenTheSaveFails)
{
    auto doc = added(u"Kept"_s);
    doc->putNotes(u"keep me"_s);
    {
        // The limit lasts for this block only. It makes the save inside Unload fail, and the
        // checks after the block run without it.
        FileSizeLimit noRoom(0);
        EXPECT_FALSE(doc->Unload(kxUnloadSaveYes));
    }
    EXPECT_EQ(doc->Notes(), u"keep me"_s);
    // The unsaved text must stay in memory and stay marked as changed, so that a later save can
    // still write it.
    EXPECT_TRUE(doc->IsDirty());
    EXPECT_EQ(reopened(u"Kept"_s)->Notes(), u""_s) << "the previous file stays in place";
}

// Stands in for the real editor and records the calls it gets. The list is shared because the
// document owns the editor, and the test must be able to read the calls whatever becomes of it.
struct FakeEditor : InterfaceEditor {
    std::shared_ptr<QStringList> calls;
    // Set to false, it plays a user who cancels when the form is about to close.
    bool unloadAnswer = true;
    void Interact(Interface* target, int32_t) override { *calls << u"Interact "_s + target->Name(); }
    void Activate() override { *calls << u"Activate"_s; }
    void UpdateForm() override { *calls << u"UpdateForm"_s; }
    bool CommitChanges() override { return true; }
    bool UnloadForm(int32_t save) override
    {
        *calls << u"UnloadForm "_s + QString::number(save);
        return unloadAnswer;
    }
};

TEST_F(InterfaceTest, TheEditorAndReportsComeThroughTheirFactories)
{
    auto doc = added(u"Edited"_s);
    // A root without an editor or reports (the product states them).
    root().set<kxlib::InterfaceEditor::FactorySlot>({});
    root().set<kxlib::InterfaceReports::FactorySlot>({});
    EXPECT_EQ(errorOf([&] { doc->Interact(0); }), kInvalidState);
    EXPECT_EQ(errorOf([&] { doc->CreateReport(); }), kInvalidState);
    EXPECT_FALSE(doc->IsVisible());

    auto calls = std::make_shared<QStringList>();
    // The factory captures the shared list by value, so each editor it makes writes to the list
    // that the test checks.
    root().set<kxlib::InterfaceEditor::FactorySlot>([calls] {
        auto editor = std::make_unique<FakeEditor>();
        editor->calls = calls;
        editor->unloadAnswer = false;
        return std::unique_ptr<InterfaceEditor>(std::move(editor));
    });
    doc->Interact(0);
    // The first call creates the editor and passes it the document. The second finds it open and
    // only activates it, so the list shows one Interact and one Activate.
    doc->Interact(0);
    EXPECT_TRUE(doc->IsVisible());
    doc->putNotes(u"pending"_s);
    // The editor is asked first, with the save mode passed on as a number, here 2. Its refusal
    // stops the unload before any content is dropped.
    EXPECT_FALSE(doc->Unload(kxUnloadSavePrompt));
    EXPECT_TRUE(doc->IsVisible());
    EXPECT_EQ(doc->Notes(), u"pending"_s) << "a refused unload keeps everything loaded";
    EXPECT_EQ(*calls, (QStringList{u"Interact Edited"_s, u"Activate"_s, u"UnloadForm 2"_s}));
}

TEST_F(InterfaceTest, AutoConfigureTakesWhatTheRulesAllow)
{
    auto doc = configured(u"Fixture"_s);
    QStringList classNames;
    for (int32_t i = 0; i < doc->Classes()->Count(); ++i) classNames << doc->Classes()->Item(com::Variant(i))->Name();
    // The whole list is compared, so a class too many, one missing or a different order fails the
    // test.
    EXPECT_EQ(classNames, (QStringList{u"Evented"_s, u"Methodical"_s, u"Numbered"_s, u"Plain"_s, u"TwinA"_s,
                                       u"TwinB"_s, u"Widget"_s, u"WidgetFont"_s, u"Widgets"_s}));
    QStringList widget;
    auto props = doc->Classes()->Item(com::Variant(u"Widget"_s))->Properties();
    for (int32_t i = 0; i < props->Count(); ++i) widget << props->Item(com::Variant(i))->Name();
    EXPECT_EQ(widget, (QStringList{u"Born"_s, u"Caption"_s, u"Children"_s, u"Count"_s, u"Font"_s, u"Fonts"_s,
                                   u"Handle"_s, u"Id"_s, u"Kind"_s, u"Level"_s, u"Line"_s, u"ParentName"_s, u"Rank"_s,
                                   u"Size"_s, u"Things"_s, u"Visible"_s, u"Width"_s}));
    // Filling is for an interface not yet filled: a second run with the same library is refused
    // instead of merging into the existing classes.
    EXPECT_EQ(errorOf([&] { doc->AutoConfigure(libraries[kxifxGuidText()].get()); }), kInvalidState);
}

TEST_F(InterfaceTest, HelpFilesBesideTheInterfaceFile)
{
    auto doc = added(u"Helped"_s);
    EXPECT_EQ(doc->HelpFile(), u""_s);
    writeBytes(folder() + u"/Helped.hlp"_s, "x");
    EXPECT_EQ(doc->HelpFile(), folder() + u"/Helped.hlp"_s);
    // Both files now exist, and the .chm file wins over the .hlp file. The answer changes without
    // reopening the document, so the folder is looked at on each call here.
    writeBytes(folder() + u"/Helped.chm"_s, "x");
    EXPECT_EQ(doc->HelpFile(), folder() + u"/Helped.chm"_s);
}

}  // namespace
