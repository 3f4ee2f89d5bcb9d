// Search: its property-sheet view. The rows follow the criteria: which
// ones appear depends on the operation and the text-matching method, and
// the criteria can be edited only while the search's window is open and
// its file is updatable. The statistics appear once the search has run.

#include "Search.h"

#include "../sheet/SheetProperties.h"
#include "../filters/ObjectFilters.h"
#include "../filters/PropertyFilters.h"
#include "../basics/ProductInfo.h"
#include "../documents/Singletons.h"
#include "../basics/UserGuide.h"
#include "../errors/Utility.h"
#include "../basics/UtilitySearchNames.h"
#include "../basics/ValueText.h"

#include <com/Format.h>
#include <com/LateBound.h>
#include <zkhandler.h>

#include <cmath>

namespace kxlib {

namespace {

constexpr QStringView kClass = u"Search";

enum class Lock { Always, Criteria };

struct Row {
    const char* name;
    const char* caption;
    int32_t help;
    Lock lock;
    QString description;
};

bool isWordMethod(MatchTypeConstants method)
{
    return method == kxMatchTypeWholeWord || method == kxMatchTypeStartOfWord || method == kxMatchTypeEndOfWord;
}

void addYesNo(_SheetProperty* row)
{
    auto items = row->ListItems();
    items->Add(QStringLiteral("No"), com::Variant(false));
    items->Add(QStringLiteral("Yes"), com::Variant(true));
    row->putLimitToList(true);
}

template <class Collection>
void addFilterNames(_SheetProperty* row, const com::ComPtr<Collection>& filters)
{
    auto items = row->ListItems();
    const int32_t count = filters ? filters->Count() : 0;
    for (int32_t i = 0; i < count; ++i) {
        auto filter = filters->Item(com::Variant(i));
        if (!filter) continue;
        const QString name = filter->Name();
        if (!items->Find(name)) items->Add(name, com::Variant(name));
    }
    row->putContinuousUpdates(true);
    row->putHasBuilder(true);
}

}  // namespace

bool Search::sheetLocked()
{
    return !m_window || !IsUpdatable();
}

void Search::Format(QString& Title, com::ComPtr<_SheetProperties>& SheetProperties)
{
    zkhandler::guard(kClass, u"IPropertySheet_Format", [&] {
        if (!isLive()) zkhandler::RaiseInvalidState();
        Title = QStringLiteral("Search: ") + m_name;
        auto criteria = GetCriteria();
        const OperationConstants operation = criteria->Operation();
        const MatchTypeConstants method = criteria->TextMatching();
        const bool ran = StartingTime().value != 0;
        const bool criteriaLocked = sheetLocked();
        QString help;
        if (auto guide = Utility::SingletonInstance(Utility::Singleton::UserGuide).as<_UserGuide>()) help = guide->Path();
        const QString product = Utility::ProductInfo()->Name();

        const bool findRows = operation != kxOperationEnumerate;
        const bool wordRows = findRows && isWordMethod(method);
        const bool readOnlyRow =
            operation == kxOperationFind || operation == kxOperationMultipleFind || operation == kxOperationEnumerate;
        struct Shown {
            Row row;
            bool shown;
        };
        const Shown rows[] = {
            {{"Name", "Name", 93, Lock::Always, QStringLiteral("The name of the search.")}, true},
            {{"Description", "Description", 77, Lock::Always, QStringLiteral("A description of the search.")}, true},
            {{"Operation", "Operation", 98, Lock::Criteria, QStringLiteral("The type of search to be performed.")}, true},
            {{"IncludeReadOnlyValues", "Include Read-only Values", 88, Lock::Criteria,
              QStringLiteral("Indicates whether non-updatable property values should be searched.")},
             readOnlyRow},
            {{"FindWhat", "Find What", 79, Lock::Criteria, QStringLiteral("The search string.")}, findRows},
            {{"ReplaceWith", "Replace With", 107, Lock::Criteria, QStringLiteral("The replacement string.")},
             operation == kxOperationReplace},
            {{"TextMatching", "Text Matching", 114, Lock::Criteria,
              QStringLiteral("The method used to compare character string values.")},
             findRows},
            {{"MatchCase", "Match Case", 92, Lock::Criteria,
              QStringLiteral("Indicates whether lettercase is significant in the comparison of character string "
                             "values.")},
             findRows},
            {{"WordLetters", "Word Letters", 122, Lock::Criteria,
              QStringLiteral("Indicates whether letters are considered to be word characters.")},
             wordRows},
            {{"WordDigits", "Word Digits", 121, Lock::Criteria,
              QStringLiteral("Indicates whether decimal digits are considered to be word characters.")},
             wordRows},
            {{"WordChars", "Word Characters", 120, Lock::Criteria,
              QStringLiteral("Other characters that are considered to be word characters.")},
             wordRows},
            {{"ObjectFilter", "Object Filter", 96, Lock::Criteria,
              QStringLiteral("Optional expression used to specify which objects will be searched.")},
             true},
            {{"PropertyFilter", "Property Filter", 101, Lock::Criteria,
              QStringLiteral("Optional expression used to specify which properties will be searched.")},
             true},
            {{"StartingTime", "Starting Time", 109, Lock::Always,
              QStringLiteral("The date and time at which the search was initiated.")},
             ran},
            {{"ObjectCount", "Objects Inspected", 95, Lock::Always,
              QStringLiteral("The number of objects inspected during the search.")},
             ran},
            {{"PropertyCount", "Properties Inspected", 100, Lock::Always,
              QStringLiteral("The number of property values inspected during the search.")},
             ran},
            {{"ReferenceCount", "References Found", 106, Lock::Always,
              QStringLiteral("The number of matching property values that were found during the search.")},
             ran},
            {{"ElapsedTime", "Elapsed Time", 78, Lock::Always,
              QStringLiteral("The length of time for which the search was executing.")},
             ran},
            {{"ObjectRate", "Objects per Minute", 97, Lock::Always,
              QStringLiteral("The average number of objects searched per minute.")},
             ran},
            {{"PropertyRate", "Properties per Second", 102, Lock::Always,
              QStringLiteral("The average number of property values inspected per second.")},
             ran},
            {{"CacheHitRate", "Cache Hit Rate", 70, Lock::Always,
              QStringLiteral("The percentage of the objects searched that were found in the property cache.")},
             ran},
            {{"Size", "Size", 108, Lock::Always, QStringLiteral("The size (in bytes) of the search file.")}, true},
            {{"Format", "Format", 80, Lock::Always,
              QStringLiteral("The version of ") + product + QStringLiteral(" that created the search file.")},
             true},
            {{"Created", "Date Created", 75, Lock::Always,
              QStringLiteral("The date and time at which the search file was first saved.")},
             true},
            {{"Modified", "Date Modified", 76, Lock::Always,
              QStringLiteral("The date and time at which the search file was most recently saved.")},
             true},
            {{"Updatable", "Updatable", 90, Lock::Always,
              QStringLiteral("Indicates whether the search file is modifiable by the current user at the current "
                             "time.")},
             true},
            {{"Checksum", "Checksum", 71, Lock::Always,
              QStringLiteral("A number used to verify that two search files are identical.") +
                  QStringLiteral(" The checksum is generated by a series of arithmetic operations involving every "
                                 "byte in the file.") +
                  QStringLiteral(" Two files having the same name and size are not identical unless they also have "
                                 "the same checksum.")},
             true},
        };
        for (const Shown& shown : rows) {
            if (!shown.shown) continue;
            const Row& r = shown.row;
            const QString name = QString::fromLatin1(r.name);
            com::ComPtr<_SheetProperty> p = SheetProperties->Add(name);
            p->putCaption(QString::fromLatin1(r.caption));
            p->putDescription(r.description);
            p->putHelpFileName(help);
            p->putHelpContextID(r.help);
            p->putLocked(r.lock == Lock::Always || criteriaLocked);
            if (name == u"Operation") {
                for (int32_t i = kxOperation_Min; i <= kxOperation_Max; ++i)
                    p->ListItems()->Add(Utility::GetOperationName(i), com::Variant(i));
                p->putLimitToList(true);
            } else if (name == u"TextMatching") {
                for (int32_t i = kxMatchType_Min; i <= kxMatchType_Max; ++i)
                    p->ListItems()->Add(Utility::GetMethodName(i), com::Variant(i));
                p->putLimitToList(true);
            } else if (name == u"IncludeReadOnlyValues" || name == u"MatchCase" || name == u"WordLetters" ||
                       name == u"WordDigits") {
                addYesNo(p.get());
            } else if (name == u"FindWhat" || name == u"ReplaceWith" || name == u"WordChars") {
                p->putContinuousUpdates(true);
            } else if (name == u"ObjectFilter") {
                addFilterNames(p.get(), ObjectFilters::Global());
            } else if (name == u"PropertyFilter") {
                addFilterNames(p.get(), PropertyFilters::Global());
            }
        }
    });
}

void Search::GetValue(const QString& PropertyName, com::Variant& Value)
{
    zkhandler::guard(kClass, u"IPropertySheet_GetValue", [&] {
        if (!isLive()) zkhandler::RaiseInvalidState();
        const QString& n = PropertyName;
        auto criteria = [this] { return GetCriteria(); };
        if (n == u"Name") Value = com::Variant(m_name);
        else if (n == u"Description") Value = com::Variant(criteria()->Description());
        else if (n == u"Operation") Value = com::Variant(int32_t(criteria()->Operation()));
        else if (n == u"TextMatching") Value = com::Variant(int32_t(criteria()->TextMatching()));
        else if (n == u"IncludeReadOnlyValues") Value = com::Variant(criteria()->IncludeReadOnlyValues());
        else if (n == u"MatchCase") Value = com::Variant(criteria()->MatchCase());
        else if (n == u"WordLetters") Value = com::Variant(criteria()->WordLetters());
        else if (n == u"WordDigits") Value = com::Variant(criteria()->WordDigits());
        else if (n == u"FindWhat") Value = com::Variant(criteria()->FindWhat());
        else if (n == u"ReplaceWith") Value = com::Variant(criteria()->ReplaceWith());
        else if (n == u"WordChars") Value = com::Variant(criteria()->WordChars());
        else if (n == u"ObjectFilter") Value = com::Variant(criteria()->ObjectFilter());
        else if (n == u"PropertyFilter") Value = com::Variant(criteria()->PropertyFilter());
        else if (n == u"StartingTime")
            Value = com::Variant(Utility::FormatGeneralDate(StartingTime().value));
        else if (n == u"ObjectCount") Value = com::Variant(ObjectCount());
        else if (n == u"PropertyCount") Value = com::Variant(PropertyCount());
        else if (n == u"ReferenceCount") Value = com::Variant(ReferenceCount());
        else if (n == u"ElapsedTime") Value = com::Variant(Utility::FormatElapsedTime(ElapsedTime()));
        else if (n == u"ObjectRate" || n == u"PropertyRate") {
            const int32_t elapsed = ElapsedTime();
            const bool perMinute = n == u"ObjectRate";
            if (elapsed == 0) {
                Value = com::Variant(QStringLiteral("0"));
            } else {
                const float count = float(perMinute ? ObjectCount() : PropertyCount());
                const float rate = count / (float(elapsed) / (perMinute ? 60000.0f : 1000.0f));
                Value = com::Variant(Utility::FormatWholeNumber(double(rate)));
            }
        } else if (n == u"CacheHitRate") {
            const int32_t properties = PropertyCount();
            if (properties == 0) {
                Value = com::Variant(QStringLiteral("0%"));
            } else {
                const double rate = double(CachedPropertyCount()) * 100.0 / double(properties);
                Value = com::Variant(com::format(com::Variant(rate), QStringLiteral("#0")) + u'%');
            }
        } else if (n == u"Format") Value = com::Variant(Format());
        else if (n == u"Size") Value = com::Variant(Utility::FormatWholeNumber(double(Size())));
        else if (n == u"Created")
            Value = com::Variant(Utility::FormatGeneralDate(CreationTime().value));
        else if (n == u"Modified")
            Value = com::Variant(Utility::FormatGeneralDate(ModificationTime().value));
        else if (n == u"Updatable") Value = com::Variant(IsUpdatable() ? QStringLiteral("Yes") : QStringLiteral("No"));
        else if (n == u"Checksum") Value = com::Variant(QString::number(Checksum()));
        else zkhandler::RaiseInvalidCaseSelector(com::Variant(n));
    });
}

void Search::SetValue(const QString& PropertyName, com::Variant Value, QString& ErrMsg)
{
    Q_UNUSED(ErrMsg);
    zkhandler::guard(kClass, u"IPropertySheet_SetValue", [&] {
        if (!isLive()) zkhandler::RaiseInvalidState();
        const QString& n = PropertyName;
        const com::Variant& v = Value.deref();
        auto text = [&] { return v.converted(com::VT_BSTR).bstrVal(); };
        auto number = [&] { return v.converted(com::VT_I4).i4Val(); };
        auto flag = [&] { return v.converted(com::VT_BOOL).boolVal(); };
        if (n == u"Name") {
            putName(text());
            return;
        }
        auto criteria = GetCriteria();
        if (n == u"Operation") criteria->putOperation(static_cast<OperationConstants>(number()));
        else if (n == u"TextMatching") criteria->putTextMatching(static_cast<MatchTypeConstants>(number()));
        else if (n == u"IncludeReadOnlyValues") criteria->putIncludeReadOnlyValues(flag());
        else if (n == u"MatchCase") criteria->putMatchCase(flag());
        else if (n == u"WordLetters") criteria->putWordLetters(flag());
        else if (n == u"WordDigits") criteria->putWordDigits(flag());
        else if (n == u"FindWhat") criteria->putFindWhat(text());
        else if (n == u"ReplaceWith") criteria->putReplaceWith(text());
        else if (n == u"WordChars") criteria->putWordChars(text());
        else if (n == u"ObjectFilter") criteria->putObjectFilter(text());
        else if (n == u"PropertyFilter") criteria->putPropertyFilter(text());
        else zkhandler::RaiseInvalidCaseSelector(com::Variant(n));
    });
}

void Search::InvokeBuilder(const QString& PropertyName, bool Locked, com::Variant& Value)
{
    Q_UNUSED(Locked);
    zkhandler::guard(kClass, u"IPropertySheet_InvokeBuilder", [&] {
        Utility::Singleton builder;
        if (PropertyName == u"ObjectFilter") builder = Utility::Singleton::ObjectFilterBuilder;
        else if (PropertyName == u"PropertyFilter") builder = Utility::Singleton::PropertyFilterBuilder;
        else return;
        com::ComPtr<com::IDispatch> service = Utility::SingletonInstance(builder);
        if (!service) zkhandler::RaiseInvalidState();
        com::Variant name{QString()};
        com::Variant text{Value.deref().converted(com::VT_BSTR).bstrVal()};
        const com::Variant accepted =
            com::call(service.get(), QStringLiteral("Interact"), com::Variant::byRef(&name), com::Variant::byRef(&text));
        if (accepted.converted(com::VT_BOOL).boolVal()) Value = text.deref();
    });
}

}  // namespace kxlib
