#include "SearchSpec.h"

#include "../Object.h"
#include "../TypeLibrary.h"
#include "../problems/DocumentProblems.h"
#include "../substitution/SubstitutionLists.h"

#include <zkhandler.h>

namespace kxlib {

namespace {

constexpr QStringView kClass = u"SearchSpec";

}  // namespace

const com::IID& ISearchSpecOwner::iid()
{
    static const com::IID id = com::GUID::fromString(QStringLiteral("{9A4E7C13-58B2-4D06-B1F3-6E0C2A9D7B45}"));
    return id;
}

const com::IID& _SearchSpec::iid()
{
    static const com::IID id = com::GUID::fromString(QStringLiteral("{4F2A8D61-C93E-4B57-8E10-D7A5B3C6F928}"));
    return id;
}

const com::CLSID& SearchSpec::classId()
{
    static const com::CLSID id = com::GUID::fromString(QStringLiteral("{E81B6C49-0A7D-4F35-9C28-B4D1E6A3F057}"));
    return id;
}

const com::InterfaceDescription& SearchSpec::dispatchTable()
{
    using S = _SearchSpec;
    static const auto table =
        com::InterfaceTable<S>(QStringLiteral("_SearchSpec"))
            .library(&typeLibrary)
            .propput(QStringLiteral("Operation"), 1, &S::putOperation)
            .propget(QStringLiteral("Operation"), 1, &S::Operation)
            .propput(QStringLiteral("FindWhat"), 2, &S::putFindWhat)
            .propget(QStringLiteral("FindWhat"), 2, &S::FindWhat)
            .propput(QStringLiteral("ReplaceWith"), 3, &S::putReplaceWith)
            .propget(QStringLiteral("ReplaceWith"), 3, &S::ReplaceWith)
            .propput(QStringLiteral("TextMatching"), 4, &S::putTextMatching)
            .propget(QStringLiteral("TextMatching"), 4, &S::TextMatching)
            .propput(QStringLiteral("MatchCase"), 5, &S::putMatchCase)
            .propget(QStringLiteral("MatchCase"), 5, &S::MatchCase)
            .propput(QStringLiteral("WordLetters"), 6, &S::putWordLetters)
            .propget(QStringLiteral("WordLetters"), 6, &S::WordLetters)
            .propput(QStringLiteral("WordDigits"), 7, &S::putWordDigits)
            .propget(QStringLiteral("WordDigits"), 7, &S::WordDigits)
            .propput(QStringLiteral("WordChars"), 8, &S::putWordChars)
            .propget(QStringLiteral("WordChars"), 8, &S::WordChars)
            .propput(QStringLiteral("PropertyFilter"), 9, &S::putPropertyFilter)
            .propget(QStringLiteral("PropertyFilter"), 9, &S::PropertyFilter)
            .propput(QStringLiteral("ObjectFilter"), 10, &S::putObjectFilter)
            .propget(QStringLiteral("ObjectFilter"), 10, &S::ObjectFilter)
            .propput(QStringLiteral("IncludeReadOnlyValues"), 11, &S::putIncludeReadOnlyValues)
            .propget(QStringLiteral("IncludeReadOnlyValues"), 11, &S::IncludeReadOnlyValues)
            .method(QStringLiteral("BuildStringMatcher"), 12, &S::BuildStringMatcher)
            .method(QStringLiteral("CopyTo"), 13, &S::CopyTo, {"Criteria"})
            .method(QStringLiteral("Identical"), 14, &S::Identical, {"ReferenceCriteria"})
            .propget(QStringLiteral("Description"), 15, &S::Description);
    return table;
}

void SearchSpec::Initialize(com::IDispatch* owner, const Lender* ownerLender)
{
    m_owner.reset(owner, ownerLender);
}

void SearchSpec::TearDown()
{
    m_owner.reset();
}

void SearchSpec::changed()
{
    com::ComPtr<ISearchSpecOwner> owner;
    if (m_owner && m_owner->QueryInterface(ISearchSpecOwner::iid(), owner.putVoid()) == com::S_OK && owner)
        owner->OnSearchSpecChanged();
}

template <class T>
void SearchSpec::set(T& field, const T& value)
{
    if (field == value) return;
    field = value;
    changed();
}

void SearchSpec::setFlag(int32_t bit, bool value)
{
    const int32_t flags = value ? (m_flags | bit) : (m_flags & ~bit);
    set(m_flags, flags);
}

void SearchSpec::putOperation(OperationConstants value)
{
    zkhandler::guard(kClass, u"Operation", [&] { set(m_operation, value); });
}
void SearchSpec::putFindWhat(const QString& value)
{
    zkhandler::guard(kClass, u"FindWhat", [&] { set(m_findWhat, value); });
}
void SearchSpec::putReplaceWith(const QString& value)
{
    zkhandler::guard(kClass, u"ReplaceWith", [&] { set(m_replaceWith, value); });
}
void SearchSpec::putTextMatching(MatchTypeConstants value)
{
    zkhandler::guard(kClass, u"TextMatching", [&] { set(m_textMatching, value); });
}
void SearchSpec::putMatchCase(bool value)
{
    zkhandler::guard(kClass, u"MatchCase", [&] { setFlag(kMatchCase, value); });
}
void SearchSpec::putWordLetters(bool value)
{
    zkhandler::guard(kClass, u"WordLetters", [&] { setFlag(kWordLetters, value); });
}
void SearchSpec::putWordDigits(bool value)
{
    zkhandler::guard(kClass, u"WordDigits", [&] { setFlag(kWordDigits, value); });
}
void SearchSpec::putWordChars(const QString& value)
{
    zkhandler::guard(kClass, u"WordChars", [&] { set(m_wordChars, value); });
}
void SearchSpec::putPropertyFilter(const QString& value)
{
    zkhandler::guard(kClass, u"PropertyFilter", [&] { set(m_propertyFilter, value); });
}
void SearchSpec::putObjectFilter(const QString& value)
{
    zkhandler::guard(kClass, u"ObjectFilter", [&] { set(m_objectFilter, value); });
}
void SearchSpec::putIncludeReadOnlyValues(bool value)
{
    zkhandler::guard(kClass, u"IncludeReadOnlyValues", [&] { setFlag(kIncludeReadOnly, value); });
}

QString SearchSpec::InputPattern(const QString& findText, MatchTypeConstants mode)
{
    if (findText.isEmpty()) return {};
    if (mode == kxMatchTypePattern) return findText;
    auto matcher = make<StringMatcher>();
    const QString l = matcher->MakeLiteral(findText);
    switch (mode) {
    case kxMatchTypeAnyPartOfText: return l;
    case kxMatchTypeWholeWord: return u'<' + l + u'>';
    case kxMatchTypeWholeLine: return u'^' + l + u'$';
    case kxMatchTypeStartOfWord: return u'<' + l;
    case kxMatchTypeStartOfLine: return u'^' + l;
    case kxMatchTypeEndOfWord: return l + u'>';
    case kxMatchTypeEndOfLine: return l + u'$';
    default: return {};
    }
}

com::ComPtr<_SubstitutionList> SearchSpec::PairList(const QString& siteClass, const QString& siteProcedure)
{
    com::ComPtr<_SubstitutionList> pairs;
    if (m_operation == kxOperationFind || m_operation == kxOperationReplace) {
        auto single = make<SubstitutionList>();
        single->AddPair(m_findWhat, m_replaceWith);
        pairs = com::ComPtr<_SubstitutionList>(single.get());
    } else if (m_operation == kxOperationMultipleFind || m_operation == kxOperationMultipleReplace) {
        auto lists = SubstitutionLists::Global();
        if (lists) pairs = lists->Item(com::Variant(m_findWhat));
        if (!pairs) {
            auto problem = make<prbGetSubstitutionList>();
            problem->Initialize(m_findWhat);
            bool retry = false;
            zkhandler::LogProblem(static_cast<IProblem*>(problem.get()), QStringLiteral("kxlib"), siteClass,
                                  siteProcedure, false, retry);
        }
    }
    return pairs;
}

void SearchSpec::AddPairTo(_StringMatcher* matcher, const QString& findText, const QString& replaceText)
{
    const bool replace = IsReplace(m_operation);
    const QString output = !replace                             ? QString()
                           : m_textMatching == kxMatchTypePattern ? replaceText
                                                                  : matcher->MakeLiteral(replaceText);
    matcher->AddSpecification(InputPattern(findText, m_textMatching), MatchCase(), WordLetters(), WordDigits(),
                              m_wordChars, output);
}

com::ComPtr<_StringMatcher> SearchSpec::BuildStringMatcher()
{
    return zkhandler::guard(kClass, u"BuildStringMatcher", [&] {
        com::ComPtr<_SubstitutionList> pairs = PairList(kClass.toString(), QStringLiteral("BuildStringMatcher"));
        auto matcher = make<StringMatcher>();
        matcher->Initialize(IsReplace(m_operation));
        const int32_t count = pairs ? pairs->Count() : 0;
        for (int32_t i = 0; i < count; ++i) AddPairTo(matcher.get(), pairs->FindWhat(i), pairs->ReplaceWith(i));
        return com::ComPtr<_StringMatcher>(matcher.get());
    });
}

void SearchSpec::CopyTo(com::ComPtr<_SearchSpec>& Criteria)
{
    zkhandler::guard(kClass, u"CopyTo", [&] {
        if (!Criteria) zkhandler::RaiseInvalidArgument(QStringLiteral("Criteria"), com::Variant::nothing());
        Criteria->putOperation(m_operation);
        Criteria->putFindWhat(m_findWhat);
        Criteria->putReplaceWith(m_replaceWith);
        Criteria->putTextMatching(m_textMatching);
        Criteria->putMatchCase(MatchCase());
        Criteria->putIncludeReadOnlyValues(IncludeReadOnlyValues());
        Criteria->putWordLetters(WordLetters());
        Criteria->putWordDigits(WordDigits());
        Criteria->putWordChars(m_wordChars);
        Criteria->putObjectFilter(m_objectFilter);
        Criteria->putPropertyFilter(m_propertyFilter);
    });
}

bool SearchSpec::Identical(com::ComPtr<_SearchSpec>& r)
{
    return zkhandler::guard(kClass, u"Identical", [&] {
        if (!r) zkhandler::RaiseInvalidArgument(QStringLiteral("ReferenceCriteria"), com::Variant::nothing());
        return r->Operation() == m_operation && r->FindWhat() == m_findWhat && r->ReplaceWith() == m_replaceWith &&
               r->TextMatching() == m_textMatching && r->IncludeReadOnlyValues() == IncludeReadOnlyValues() &&
               r->MatchCase() == MatchCase() && r->WordLetters() == WordLetters() &&
               r->WordDigits() == WordDigits() && r->WordChars() == m_wordChars &&
               r->ObjectFilter().compare(m_objectFilter, Qt::CaseInsensitive) == 0 &&
               r->PropertyFilter().compare(m_propertyFilter, Qt::CaseInsensitive) == 0;
    });
}

QString SearchSpec::Description()
{
    return zkhandler::guard(kClass, u"Description", [&] {
        switch (m_operation) {
        case kxOperationFind:
            return QStringLiteral("Find '") + m_findWhat + u'\'';
        case kxOperationReplace:
            return QStringLiteral("Replace '") + m_findWhat + QStringLiteral("' with '") + m_replaceWith + u'\'';
        case kxOperationMultipleFind:
            return QStringLiteral("Multiple Find: ") + m_findWhat;
        case kxOperationMultipleReplace:
            return QStringLiteral("Multiple Replace: ") + m_findWhat;
        case kxOperationEnumerate:
            return (m_propertyFilter.isEmpty() ? QStringLiteral("Enumerate all properties")
                                               : QStringLiteral("Enumerate '") + m_propertyFilter + u'\'') +
                   (m_objectFilter.isEmpty() ? QStringLiteral(" of all objects")
                                             : QStringLiteral(" of '") + m_objectFilter + u'\'');
        default:
            return QString();
        }
    });
}

void SearchSpec::Save(zkcom::IFile* file)
{
    zkhandler::guard(kClass, u"Save", [&] {
        int32_t operation = m_operation, textMatching = m_textMatching;
        QString find = m_findWhat, replace = m_replaceWith, chars = m_wordChars, objects = m_objectFilter,
                properties = m_propertyFilter;
        file->PutLong(m_flags);
        file->PutPackedLong(operation);
        file->PutString(find);
        file->PutString(replace);
        file->PutPackedLong(textMatching);
        file->PutString(chars);
        file->PutString(objects);
        file->PutString(properties);
    });
}

void SearchSpec::Load(zkcom::IFile* file)
{
    zkhandler::guard(kClass, u"Load", [&] {
        m_flags = file->GetLong();
        m_operation = static_cast<OperationConstants>(file->GetPackedLong());
        m_findWhat = file->GetString();
        m_replaceWith = file->GetString();
        m_textMatching = static_cast<MatchTypeConstants>(file->GetPackedLong());
        m_wordChars = file->GetString();
        m_objectFilter = file->GetString();
        m_propertyFilter = file->GetString();
    });
}

namespace {

void addSearchConstants(com::TypeLibBuilder& b)
{
    addConstants(b, automationTypeName(OperationConstants{}), nullptr, {KX_OPERATION_CONSTANTS(KXLIB_ENUM_ROW)});
    addConstants(b, automationTypeName(MatchTypeConstants{}), nullptr, {KX_MATCH_TYPE_CONSTANTS(KXLIB_ENUM_ROW)});
}

}  // namespace

KXLIB_CLASS(SearchSpec, kNotCreatable)
KXLIB_CONSTANTS(SearchSpec, addSearchConstants)

}  // namespace kxlib
