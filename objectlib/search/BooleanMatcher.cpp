#include "BooleanMatcher.h"

#include "../TypeLibrary.h"

#include <zkhandler.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace kxlib {

namespace {

// The truth value a text names, compared without case.
std::optional<bool> truthOf(const QString& text)
{
    const QString t = text.toLower();
    if (t == u"yes"_s || t == u"true"_s) return true;
    if (t == u"no"_s || t == u"false"_s) return false;
    return std::nullopt;
}

}  // namespace

const com::CLSID& BooleanMatcher::classId()
{
    static const com::CLSID id = com::GUID::fromString(u"{4B77E998-31E3-47EE-B997-C5E1BA556A9D}"_s);
    return id;
}

const com::InterfaceDescription& BooleanMatcher::dispatchTable()
{
    static const auto table = com::InterfaceTable<_BooleanMatcher>(u"_BooleanMatcher"_s)
                                  .library(&typeLibrary)
                                  .method(u"Initialize"_s, 1, &_BooleanMatcher::Initialize, {"Replace"})
                                  .method(u"AddSpecification"_s, 2, &_BooleanMatcher::AddSpecification,
                                          {"FindWhat", "ReplaceWith"})
                                  .method(u"Match"_s, 3, &_BooleanMatcher::Match, {"IsUpdatable", "Value", "NewValue"});
    return table;
}

void BooleanMatcher::Initialize(bool replace)
{
    zkhandler::guard(u"BooleanMatcher", u"Initialize", [&] {
        m_replace = replace;
        m_hasTrue = false;
        m_hasFalse = false;
    });
}

void BooleanMatcher::AddSpecification(const QString& findWhat, const QString& replaceWith)
{
    zkhandler::guard(u"BooleanMatcher", u"AddSpecification", [&] {
        const std::optional<bool> find = truthOf(findWhat);
        if (!find) return;
        bool replacement = false;
        if (m_replace) {
            const std::optional<bool> with = truthOf(replaceWith);
            if (!with) return;
            replacement = *with;
        }
        if (*find && !m_hasTrue) {
            m_hasTrue = true;
            m_newTrue = replacement;
        } else if (!*find && !m_hasFalse) {
            m_hasFalse = true;
            m_newFalse = replacement;
        }
    });
}

bool BooleanMatcher::Match(bool isUpdatable, bool value, com::Variant& newValue)
{
    return zkhandler::guard(u"BooleanMatcher", u"Match", [&] {
        const bool hit = value ? m_hasTrue : m_hasFalse;
        if (hit && m_replace && isUpdatable) newValue = com::Variant(value ? m_newTrue : m_newFalse);
        else newValue = com::Variant::null();
        return hit;
    });
}

KXLIB_CLASS(BooleanMatcher, kCreatable)

}  // namespace kxlib
