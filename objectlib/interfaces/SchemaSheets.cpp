// What an interface, a class and a property definition show in the property
// sheet: their rows, the values, the builders and the checks of edited
// values. Numbers and dates go to the sheet as typed values, which the
// sheet shows in the user's locale.

#include "Class.h"
#include "Interface.h"
#include "Properties.h"
#include "Property.h"
#include "SchemaServices.h"

#include "../Object.h"
#include "../basics/ProductInfo.h"
#include "../basics/UserGuide.h"
#include "../basics/ValueText.h"
#include "../documents/UtilitySheet.h"
#include "../errors/Utility.h"
#include "../problems/SolutionHost.h"

#include <com/VbText.h>
#include <support/Member.h>
#include <support/TypeInfo.h>
#include <ui/Cursor.h>
#include <MousePtr.h>
#include <zkhandler.h>
#include <zkwin32.h>

#include <QMap>

using namespace Qt::StringLiterals;

namespace kxlib {

namespace {

// The help topics of the rows.
enum Topic : int32_t {
    kTopicBaseIndex = 68,
    kTopicBenignErrors = 69,
    kTopicChecksum = 71,
    kTopicCopyrightNotice = 72,
    kTopicCountScript = 73,
    kTopicDataType = 74,
    kTopicDateCreated = 75,
    kTopicDateModified = 76,
    kTopicDescription = 77,
    kTopicFormat = 80,
    kTopicIdentifier = 82,
    kTopicIgnoreCase = 83,
    kTopicIgnoredChars = 84,
    kTopicIgnoreEmbeddedWhitespace = 85,
    kTopicIgnoreLeadingWhitespace = 86,
    kTopicIgnoreTrailingWhitespace = 87,
    kTopicIsTransparent = 89,
    kTopicIsUpdatable = 90,
    kTopicLimitations = 91,
    kTopicName = 93,
    kTopicNotes = 94,
    kTopicPublisherName = 103,
    kTopicPublisherURL = 104,
    kTopicReadScript = 105,
    kTopicSize = 108,
    kTopicSupportEmail = 110,
    kTopicSupportPhone = 111,
    kTopicSupportPolicy = 112,
    kTopicSupportURL = 113,
    kTopicTypeLibGUID = 116,
    kTopicTypeLibPath = 117,
    kTopicType = 118,
    kTopicVersion = 119,
    kTopicWriteScript = 123,
};

// The product's own publisher: only its interfaces offer the Support
// E-Mail builder.
constexpr auto kOwnPublisher = u"Dravonix";

// Adds the rows of one sheet, each with the user's guide as its help file.
class Rows {
public:
    explicit Rows(_SheetProperties* properties) : m_properties(properties), m_helpFile(make<UserGuide>()->Path()) {}
    com::ComPtr<_SheetProperty> add(const QString& name, const QString& caption, bool locked, int32_t topic,
                                    const QString& description)
    {
        com::ComPtr<_SheetProperty> row = m_properties->Add(name);
        row->putCaption(caption);
        row->putDescription(description);
        row->putHelpFileName(m_helpFile);
        row->putHelpContextID(topic);
        row->putLocked(locked);
        return row;
    }

private:
    _SheetProperties* m_properties;
    QString m_helpFile;
};

void addNoYes(_SheetProperty* row)
{
    com::ComPtr<_ListItems> items = row->ListItems();
    items->Add(u"No"_s, com::Variant(false));
    items->Add(u"Yes"_s, com::Variant(true));
    row->putLimitToList(true);
}

QString textOf(const com::Variant& value)
{
    const com::Variant v = value.deref();
    if (v.vt() == com::VT_EMPTY || v.vt() == com::VT_NULL) return {};
    return v.converted(com::VT_BSTR).bstrVal();
}

bool booleanOf(const com::Variant& value)
{
    return value.deref().converted(com::VT_BOOL).boolVal() != 0;
}

// The zoom box on a row's text: Value takes the edited text on OK.
void zoom(const QString& caption, bool locked, com::Variant& value)
{
    auto box = Utility::ZoomBox();
    if (!box) return;
    QString text = textOf(value);
    if (box->Interact(caption, locked, text)) value = com::Variant(text);
}

// A definition's rows may be edited while its interface's file may be
// written and the publisher's password does not lock it.
bool ownerIsEditable(const com::ComPtr<_Interface>& owner)
{
    if (!owner) return false;
    com::ComPtr<_InterfaceDocument> document = owner.as<_InterfaceDocument>();
    return (!document || document->IsUpdatable()) && !owner->IsLocked();
}

// The problem-log context that groups what a sheet operation logs.
com::ComPtr<IEventContext> sheetContext(const QString& className, const QString& member)
{
    return zkhandler::CreateContext(u"kxlib"_s, className, member, true, true);
}

}  // namespace

// ---- Interface ----------------------------------------------------------------

void Interface::Format(QString& Title, com::ComPtr<_SheetProperties>& SheetProperties)
{
    zkhandler::guard(u"Interface", u"IPropertySheet_Format", [&] {
        Title = u"Interface: "_s + Name();
        const bool editLocked = !IsVisible() || !IsUpdatable() || IsLocked();
        Rows rows(SheetProperties.get());
        rows.add(u"Name"_s, u"Name"_s, true, kTopicName, u"The name of the interface."_s);
        auto type = rows.add(u"Type"_s, u"Type"_s, true, kTopicType,
                             u"The type of software product described by this interface."_s);
        type->ListItems()->Add(u"Platform"_s, com::Variant::i4(kxInterfaceTypePlatform));
        type->ListItems()->Add(u"Component"_s, com::Variant::i4(kxInterfaceTypeComponent));
        type->putLimitToList(true);
        rows.add(u"Version"_s, u"Version"_s, true, kTopicVersion,
                 u"The version number of the interface, initially set to 1, and incremented automatically each "
                 u"time the interface is saved."_s);
        auto guid = rows.add(u"GUID"_s, u"TypeLib GUID"_s, editLocked, kTopicTypeLibGUID, u"Type Library GUID"_s);
        guid->putHasBuilder(true);
        guid->putMustUseBuilder(true);
        rows.add(u"TypeLibPath"_s, u"TypeLib Path"_s, true, kTopicTypeLibPath, u"Type Library Path"_s);
        rows.add(u"Description"_s, u"Description"_s, editLocked, kTopicDescription,
                 u"The name of the software product described by this interface."_s);
        rows.add(u"PublisherName"_s, u"Publisher Name"_s, editLocked, kTopicPublisherName,
                 u"The name of the individual or organization that created this interface."_s);
        rows.add(u"PublisherURL"_s, u"Publisher URL"_s, editLocked, kTopicPublisherURL,
                 u"The Universal Resource Locator (URL) of the publisher's web site."_s)
            ->putHasBuilder(true);
        rows.add(u"SupportURL"_s, u"Support URL"_s, editLocked, kTopicSupportURL,
                 u"The Universal Resource Locator (URL) of the web site providing technical support for this "
                 u"interface."_s)
            ->putHasBuilder(true);
        rows.add(u"SupportEmail"_s, u"Support E-Mail"_s, editLocked, kTopicSupportEmail,
                 u"The e-mail address to which technical support requests related to this interface should be "
                 u"directed."_s)
            ->putHasBuilder(PublisherName() == kOwnPublisher);
        rows.add(u"SupportPhone"_s, u"Support Phone"_s, editLocked, kTopicSupportPhone,
                 u"The telephone number at which technical support for this interface may be obtained."_s);
        rows.add(u"SupportPolicy"_s, u"Support Policy"_s, editLocked, kTopicSupportPolicy,
                 u"The terms and conditions under which technical support for this interface will be provided."_s)
            ->putHasBuilder(true);
        rows.add(u"CopyrightNotice"_s, u"Copyright Notice"_s, editLocked, kTopicCopyrightNotice,
                 u"The publisher's copyright notice for this interface."_s)
            ->putHasBuilder(true);
        rows.add(u"Notes"_s, u"Notes"_s, editLocked, kTopicNotes,
                 u"Provides supplemental information of interest to end-users of this interface."_s)
            ->putHasBuilder(true);
        rows.add(u"Size"_s, u"Size"_s, true, kTopicSize, u"The size (in bytes) of the interface file."_s);
        rows.add(u"Format"_s, u"Format"_s, true, kTopicFormat,
                 u"The version of "_s + Utility::ProductInfo()->Name() + u" that created the interface file."_s);
        rows.add(u"Created"_s, u"Date Created"_s, true, kTopicDateCreated,
                 u"The date and time at which the interface file was first saved."_s);
        rows.add(u"Modified"_s, u"Date Modified"_s, true, kTopicDateModified,
                 u"The date and time at which the interface file was most recently saved."_s);
        rows.add(u"Updatable"_s, u"Updatable"_s, true, kTopicIsUpdatable,
                 u"Indicates whether the interface file is modifiable by the current user at the current time."_s);
        rows.add(u"Checksum"_s, u"Checksum"_s, true, kTopicChecksum,
                 u"A number used to verify that two interface files are identical."_s
                 u" The checksum is generated by a series of arithmetic operations involving every byte in the "
                 u"file."_s
                 u" Two files having the same name and size are not identical unless they also have the same "
                 u"checksum."_s);
    });
}

void Interface::GetValue(const QString& PropertyName, com::Variant& Value)
{
    zkhandler::guard(u"Interface", u"IPropertySheet_GetValue", [&] {
        const QString& n = PropertyName;
        if (n == u"Name") Value = com::Variant(Name());
        else if (n == u"Type") Value = com::Variant::i4(InterfaceType());
        else if (n == u"Version") Value = com::Variant(QString::number(Version()));
        else if (n == u"GUID") Value = com::Variant(GUID());
        else if (n == u"TypeLibPath") {
            com::ComPtr<zkcom::IKXTypeLib> lib = SchemaServices::GetTypeLib(GUID());
            Value = com::Variant(lib ? lib->Path() : u"<not installed>"_s);
        } else if (n == u"Description") Value = com::Variant(Description());
        else if (n == u"PublisherName") Value = com::Variant(PublisherName());
        else if (n == u"PublisherURL") Value = com::Variant(PublisherURL());
        else if (n == u"SupportURL") Value = com::Variant(SupportURL());
        else if (n == u"SupportEmail") Value = com::Variant(SupportEmail());
        else if (n == u"SupportPhone") Value = com::Variant(SupportPhone());
        else if (n == u"SupportPolicy") Value = com::Variant(SupportPolicy());
        else if (n == u"CopyrightNotice") Value = com::Variant(CopyrightNotice());
        else if (n == u"Notes") Value = com::Variant(Notes());
        else if (n == u"Format") Value = com::Variant(Format());
        else if (n == u"Size") Value = com::Variant(Utility::FormatWholeNumber(Size()));
        else if (n == u"Created") Value = com::Variant(Utility::FormatGeneralDate(CreationTime().value));
        else if (n == u"Modified") Value = com::Variant(Utility::FormatGeneralDate(ModificationTime().value));
        else if (n == u"Updatable") Value = com::Variant(IsUpdatable() ? u"Yes"_s : u"No"_s);
        else if (n == u"Checksum") Value = com::Variant(QString::number(Checksum()));
        else zkhandler::RaiseInvalidCaseSelector(com::Variant(PropertyName));
    });
}

void Interface::InvokeBuilder(const QString& PropertyName, bool Locked, com::Variant& Value)
{
    auto context = sheetContext(u"Interface"_s, u"IPropertySheet_InvokeBuilder"_s);
    zkhandler::guard(u"Interface", u"IPropertySheet_InvokeBuilder", [&] {
        kxshared::MousePtr busy(ui::vbHourglass);
        const QString& n = PropertyName;
        if (n == u"GUID") {
            QString chosen;
            if (TypeLibChooser::Create()->Interact(Locked, chosen)) Value = com::Variant(chosen);
        } else if (n == u"PublisherURL" || n == u"SupportURL") {
            // The address may come from a downloaded interface: only web and
            // mail addresses are opened.
            zkwin32::OpenURL(textOf(Value));
        } else if (n == u"SupportEmail") {
            // Nothing to build: the row keeps its value.
        } else if (n == u"SupportPolicy") {
            zoom(u"Support Policy"_s, Locked, Value);
        } else if (n == u"CopyrightNotice") {
            zoom(u"Copyright Notice"_s, Locked, Value);
        } else if (n == u"Notes") {
            zoom(u"Application Notes"_s, Locked, Value);
        }
    });
}

void Interface::SetValue(const QString& PropertyName, com::Variant Value, QString&)
{
    auto context = sheetContext(u"Interface"_s, u"IPropertySheet_SetValue"_s);
    zkhandler::guard(u"Interface", u"IPropertySheet_SetValue", [&] {
        const QString& n = PropertyName;
        const QString text = textOf(Value);
        const QString trimmed = text.trimmed();
        if (n == u"GUID") putGUID(text);
        else if (n == u"Description") putDescription(text);
        else if (n == u"PublisherName") putPublisherName(trimmed);
        else if (n == u"PublisherURL") putPublisherURL(trimmed);
        else if (n == u"SupportURL") putSupportURL(trimmed);
        else if (n == u"SupportEmail") putSupportEmail(trimmed);
        else if (n == u"SupportPhone") putSupportPhone(trimmed);
        else if (n == u"SupportPolicy") putSupportPolicy(trimmed);
        else if (n == u"CopyrightNotice") putCopyrightNotice(trimmed);
        else if (n == u"Notes") putNotes(trimmed);
    });
}

// ---- Class --------------------------------------------------------------------

void Class::Format(QString& Title, com::ComPtr<_SheetProperties>& SheetProperties)
{
    zkhandler::guard(u"Class", u"IPropertySheet_Format", [&] {
        // The identifier candidates: the String property gets of the
        // default interface, in name order (letter case ignored).
        QMap<QString, QString> candidates;
        if (com::ComPtr<zkcom::IKXTypeInfo> sink = DefaultInterface()) {
            const int16_t count = sink->MemberCount();
            for (int16_t i = 0; i < count; ++i) {
                com::ComPtr<zkcom::IMember> member = sink->GetMember(i);
                if (!member || int32_t(member->Kind()) != 32 || int32_t(member->VarType()) != com::VT_BSTR) continue;
                const QString name = member->Name();
                const QString key = name.toLower();
                if (!candidates.contains(key)) candidates.insert(key, name);
            }
        }
        Title = u"Class: "_s + m_name;
        const bool editLocked = !ownerIsEditable(m_parent);
        Rows rows(SheetProperties.get());
        rows.add(u"Name"_s, u"Name"_s, true, kTopicName, u"The name of the class. Must be unique within the interface."_s);
        rows.add(u"Description"_s, u"Description"_s, editLocked, kTopicDescription,
                 u"A description of the class. The default value is obtained from the type library. To restore the "
                 u"default value, delete the entire Description."_s)
            ->putHasBuilder(true);
        auto identifier = rows.add(u"Identifier"_s, u"Identifier"_s, editLocked, kTopicIdentifier,
                                   u"The property which uniquely identifies an instance of this class. In most "
                                   u"cases, this will be the Name property of the object."_s);
        com::ComPtr<_ListItems> items = identifier->ListItems();
        items->Add(u"<none>"_s, com::Variant(QString()));
        for (const QString& name : candidates) items->Add(name, com::Variant(name));
        rows.add(u"Notes"_s, u"Notes"_s, editLocked, kTopicNotes, u"Notes describing anything unusual about the class."_s)
            ->putHasBuilder(true);
    });
}

void Class::GetValue(const QString& PropertyName, com::Variant& Value)
{
    zkhandler::guard(u"Class", u"IPropertySheet_GetValue", [&] {
        if (PropertyName == u"Name") Value = com::Variant(Name());
        else if (PropertyName == u"Description") Value = com::Variant(Description());
        else if (PropertyName == u"Identifier") Value = com::Variant(Identifier());
        else if (PropertyName == u"Notes") Value = com::Variant(Notes());
        else zkhandler::RaiseInvalidCaseSelector(com::Variant(PropertyName));
    });
}

void Class::InvokeBuilder(const QString& PropertyName, bool Locked, com::Variant& Value)
{
    auto context = sheetContext(u"Class"_s, u"IPropertySheet_InvokeBuilder"_s);
    zkhandler::guard(u"Class", u"IPropertySheet_InvokeBuilder", [&] {
        if (PropertyName == u"Description" || PropertyName == u"Notes") {
            kxshared::MousePtr busy(ui::vbHourglass);
            zoom(PropertyName, Locked, Value);
        }
    });
}

void Class::SetValue(const QString& PropertyName, com::Variant Value, QString&)
{
    auto context = sheetContext(u"Class"_s, u"IPropertySheet_SetValue"_s);
    zkhandler::guard(u"Class", u"IPropertySheet_SetValue", [&] {
        const QString text = textOf(Value);
        if (PropertyName == u"Description") putDescription(text);
        else if (PropertyName == u"Identifier") putIdentifier(text);
        else if (PropertyName == u"Notes") putNotes(text);
        else zkhandler::RaiseInvalidCaseSelector(com::Variant(PropertyName));
    });
}

// ---- Property -----------------------------------------------------------------

namespace {

bool isValidPropertyName(const QString& text)
{
    if (text.isEmpty()) return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i).toUpper();
        const bool letter = c >= u'A' && c <= u'Z';
        const bool digit = c >= u'0' && c <= u'9';
        if (!(letter || (i > 0 && digit))) return false;
    }
    return true;
}

struct ScriptRow {
    const char16_t* name;
    int32_t type;
};
constexpr ScriptRow kScriptRows[] = {{u"CountScript", 2}, {u"ReadScript", 0}, {u"WriteScript", 1}};

const ScriptRow* scriptRow(const QString& name)
{
    for (const ScriptRow& r : kScriptRows)
        if (name == QStringView(r.name)) return &r;
    return nullptr;
}

}  // namespace

void Property::Format(QString& Title, com::ComPtr<_SheetProperties>& SheetProperties)
{
    zkhandler::guard(u"Property", u"IPropertySheet_Format", [&] {
        Title = u"Property: "_s + Name();
        const bool editLocked = !ownerIsEditable(m_parent ? m_parent->Parent() : nullptr);
        const int32_t kind = Kind();
        const int32_t varType = VarType();
        const bool isString = varType == com::VT_BSTR;
        const bool stringRows = isString && DataType() == kxDataTypeString;
        const bool valueOrArray = kind == kxPropertyKindValue || kind == kxPropertyKindArray;
        const bool arrays = kind == kxPropertyKindArray || kind == kxPropertyKindObjectArray;
        Rows rows(SheetProperties.get());

        rows.add(u"Name"_s, u"Name"_s, editLocked || DispatchID() != -1, kTopicName, u"The unique name of the property."_s);
        auto dataType = rows.add(
            u"DataType"_s, u"Data Type"_s, isString ? editLocked : true, kTopicDataType,
            u"The type of data returned by the property."_s
            u" For objects and collections, this property indicates the name of the returned object's class."_s
            u" If no such class exists in the current configuration, the data type is listed as undefined."_s
            u" A property whose data type is undefined will not be searched."_s
            u" To prevent this condition from generating errors while searching,"_s
            u" you should either delete the property or create a new class to define its data type."_s);
        if (isString) {
            const QString suffix = kind == kxPropertyKindArray ? u" Array"_s : QString();
            com::ComPtr<_ListItems> items = dataType->ListItems();
            items->Add(u"String"_s + suffix, com::Variant::i4(kxDataTypeString));
            items->Add(u"File Name"_s + suffix, com::Variant::i4(kxDataTypeFileName));
            items->Add(u"Font Name"_s + suffix, com::Variant::i4(kxDataTypeFontName));
            items->Add(u"VB Source Code"_s + suffix, com::Variant::i4(kxDataTypeVB));
            dataType->putLimitToList(true);
        }
        if (valueOrArray)
            addNoYes(rows.add(u"Updatable"_s, u"Updatable"_s, editLocked || !HasPropertyPut(), kTopicIsUpdatable,
                              u"Indicates whether the property's value is modifiable at design time."_s)
                         .get());
        rows.add(u"Description"_s, u"Description"_s, editLocked, kTopicDescription,
                 u"A description of the property. The default value is obtained from the type library. To restore "
                 u"the default value, delete the entire Description."_s)
            ->putHasBuilder(true);
        rows.add(u"BenignErrors"_s, u"Benign Errors"_s, editLocked, kTopicBenignErrors,
                 u"A comma-separated list of run-time error codes that are to be ignored when reading the property's "
                 u"value. If a run-time error occurs while attempting to read a property's value, it may indicate "
                 u"that the property is not defined for the current object. This is referred to as a benign error."_s);
        if (kind == kxPropertyKindArray || kind == kxPropertyKindObjectArray || kind == kxPropertyKindCollection) {
            auto base = rows.add(u"BaseIndex"_s, u"Base Index"_s, editLocked, kTopicBaseIndex,
                                 u"The starting number used to access the elements of a collection or list. Some "
                                 u"collections and lists are numbered starting at zero, and others are numbered "
                                 u"starting at one."_s);
            base->ListItems()->Add(u"0"_s, com::Variant(false));
            base->ListItems()->Add(u"1"_s, com::Variant(true));
            base->putLimitToList(true);
        }
        if (arrays)
            rows.add(u"CountScript"_s, u"Count Script"_s, editLocked, kTopicCountScript,
                     u"A script which returns the number of items in a collection or list."_s)
                ->putHasBuilder(true);
        if (kind != kxPropertyKindCollection)
            rows.add(u"ReadScript"_s, u"Read Script"_s, editLocked, kTopicReadScript,
                     u"A script which returns the current value of the property."_s)
                ->putHasBuilder(true);
        if (valueOrArray)
            rows.add(u"WriteScript"_s, u"Write Script"_s, editLocked, kTopicWriteScript,
                     u"A script which assigns a new value to the property."_s)
                ->putHasBuilder(true);
        if (kind == kxPropertyKindObject || kind == kxPropertyKindObjectArray)
            addNoYes(rows.add(u"Transparent"_s, u"Transparent"_s, editLocked, kTopicIsTransparent,
                              u"Indicates whether this property's name should be omitted from site names. Making an "
                              u"object transparent causes all of its properties to appear as though they are "
                              u"properties of the parent object."_s)
                         .get());
        if (stringRows) {
            addNoYes(rows.add(u"IgnoreCase"_s, u"Ignore Case"_s, editLocked, kTopicIgnoreCase,
                              u"Indicates whether letter case should be ignored when verifying replacements."_s
                              u" Some properties, such as font names, can accept values in any letter case,"_s
                              u" but always return them in a 'normalized' form."_s
                              u" For example, after assigning the value 'times new roman' to a FontName property,"_s
                              u" the property's value may read back as 'Times New Roman'."_s)
                         .get());
            const QString whitespace = u"Indicates whether spaces, tabs, carriage returns, and linefeeds"_s;
            addNoYes(rows.add(u"IgnoreLeadingWhitespace"_s, u"Ignore Leading Whitespace"_s, editLocked,
                              kTopicIgnoreLeadingWhitespace,
                              whitespace + u" occurring at the beginning of the string should be ignored when "
                                           u"verifying replacements."_s)
                         .get());
            addNoYes(rows.add(u"IgnoreEmbeddedWhitespace"_s, u"Ignore Embedded Whitespace"_s, editLocked,
                              kTopicIgnoreEmbeddedWhitespace,
                              whitespace + u" occurring within the string should be ignored when verifying "
                                           u"replacements."_s)
                         .get());
            addNoYes(rows.add(u"IgnoreTrailingWhitespace"_s, u"Ignore Trailing Whitespace"_s, editLocked,
                              kTopicIgnoreTrailingWhitespace,
                              whitespace + u" occurring at the end of the string should be ignored when verifying "
                                           u"replacements."_s)
                         .get());
            rows.add(u"IgnoredChars"_s, u"Ignored Chars"_s, editLocked, kTopicIgnoredChars,
                     u"Additional characters which are to be ignored when verifying replacements."_s);
        }
        rows.add(u"Limitations"_s, u"Limitations"_s, editLocked, kTopicLimitations,
                 u"A brief description of any limitations that apply to this property. If an error occurs when "
                 u"writing this property, the Limitations will be appended to the error description."_s)
            ->putHasBuilder(true);
        rows.add(u"Notes"_s, u"Notes"_s, editLocked, kTopicNotes,
                 u"Notes describing anything unusual about the property. For example, the reason why IgnoreCase "
                 u"was necessary. It is recommended that a note be provided whenever the Interface Wizard's initial "
                 u"settings for the property are modified."_s)
            ->putHasBuilder(true);
    });
}

void Property::GetValue(const QString& PropertyName, com::Variant& Value)
{
    zkhandler::guard(u"Property", u"IPropertySheet_GetValue", [&] {
        const QString& n = PropertyName;
        if (n == u"Name") Value = com::Variant(Name());
        else if (n == u"DataType") Value = com::Variant(TypeName());
        else if (n == u"Updatable") Value = com::Variant(IsUpdatable() && HasPropertyPut());
        else if (n == u"BaseIndex") Value = com::Variant(IsOneBased());
        else if (n == u"Transparent") Value = com::Variant(IsTransparent());
        else if (n == u"IgnoreCase") Value = com::Variant(IgnoreCase());
        else if (n == u"IgnoreLeadingWhitespace") Value = com::Variant(IgnoreLeadingWhitespace());
        else if (n == u"IgnoreEmbeddedWhitespace") Value = com::Variant(IgnoreEmbeddedWhitespace());
        else if (n == u"IgnoreTrailingWhitespace") Value = com::Variant(IgnoreTrailingWhitespace());
        else if (n == u"Description") Value = com::Variant(Description());
        else if (n == u"BenignErrors") Value = com::Variant(BenignErrors());
        else if (n == u"CountScript") Value = com::Variant(CountScript());
        else if (n == u"ReadScript") Value = com::Variant(ReadScript());
        else if (n == u"WriteScript") Value = com::Variant(WriteScript());
        else if (n == u"IgnoredChars") Value = com::Variant(IgnoredChars());
        else if (n == u"Limitations") Value = com::Variant(Limitations());
        else if (n == u"Notes") Value = com::Variant(Notes());
        else zkhandler::RaiseInvalidCaseSelector(com::Variant(PropertyName));
    });
}

void Property::InvokeBuilder(const QString& PropertyName, bool Locked, com::Variant& Value)
{
    auto context = sheetContext(u"Property"_s, u"IPropertySheet_InvokeBuilder"_s);
    zkhandler::guard(u"Property", u"IPropertySheet_InvokeBuilder", [&] {
        if (PropertyName == u"Description" || PropertyName == u"Limitations" || PropertyName == u"Notes") {
            kxshared::MousePtr busy(ui::vbHourglass);
            zoom(PropertyName, Locked, Value);
        } else if (const ScriptRow* row = scriptRow(PropertyName)) {
            kxshared::MousePtr busy(ui::vbHourglass);
            std::unique_ptr<ScriptEditor> editor = ScriptEditor::Create();
            if (!editor) return;
            QString script = textOf(Value);
            if (editor->Interact(this, row->type, Locked, script)) Value = com::Variant(script);
        }
    });
}

void Property::SetValue(const QString& PropertyName, com::Variant Value, QString& ErrMsg)
{
    auto context = sheetContext(u"Property"_s, u"IPropertySheet_SetValue"_s);
    zkhandler::guard(u"Property", u"IPropertySheet_SetValue", [&] {
        const QString& n = PropertyName;
        const QString text = textOf(Value);
        if (n == u"Name") {
            if (!isValidPropertyName(text)) {
                ErrMsg = u"The property name must begin with a letter and may contain only letters and digits."_s;
                return;
            }
            com::ComPtr<_Properties> siblings = m_parent ? m_parent->Properties() : nullptr;
            if (siblings && siblings.as<_PropertiesCollection>()->Item(com::Variant(text))) {
                ErrMsg = u"Property name '"_s + text + u"' is already in use."_s;
                return;
            }
            putName(text);
        } else if (n == u"DataType") {
            putDataType(Value.deref().converted(com::VT_I4).i4Val());
        } else if (n == u"Updatable") putIsUpdatable(booleanOf(Value));
        else if (n == u"BaseIndex") putIsOneBased(booleanOf(Value));
        else if (n == u"Transparent") putIsTransparent(booleanOf(Value));
        else if (n == u"IgnoreCase") putIgnoreCase(booleanOf(Value));
        else if (n == u"IgnoreLeadingWhitespace") putIgnoreLeadingWhitespace(booleanOf(Value));
        else if (n == u"IgnoreEmbeddedWhitespace") putIgnoreEmbeddedWhitespace(booleanOf(Value));
        else if (n == u"IgnoreTrailingWhitespace") putIgnoreTrailingWhitespace(booleanOf(Value));
        else if (n == u"Description") putDescription(text);
        else if (n == u"IgnoredChars") putIgnoredChars(text);
        else if (n == u"Limitations") putLimitations(text);
        else if (n == u"Notes") putNotes(text);
        else if (n == u"BenignErrors") {
            if (!text.isEmpty())
                for (const QString& piece : text.split(u',')) {
                    if (!com::text::isNumeric(piece)) {
                        ErrMsg = u"Please enter one or more numeric error codes separated by commas."_s;
                        return;
                    }
                }
            putBenignErrors(text);
        } else if (const ScriptRow* row = scriptRow(n)) {
            SchemaServices::ScriptError error;
            if (!SchemaServices::ValidateScript(row->type, text, error)) {
                ErrMsg = error.message + u" at or near '"_s + error.text + u"' on line "_s +
                         QString::number(error.line) + u"."_s;
                return;
            }
            if (row->type == 2) putCountScript(text);
            else if (row->type == 0) putReadScript(text);
            else putWriteScript(text);
        } else zkhandler::RaiseInvalidCaseSelector(com::Variant(PropertyName));
    });
}

}  // namespace kxlib
