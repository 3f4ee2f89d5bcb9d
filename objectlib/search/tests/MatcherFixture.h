#pragma once
// The matchers' tests run against a fresh problem log of their own (the
// errors fixture: own registry root, scripted alert, recorded boxes). The
// helpers build a text matcher and read back what Match made of a value.

#include <errors/tests/ErrorsFixture.h>
#include <search/StringMatcher.h>

#include <QStringList>

namespace kxtest {

// What one Match call returned, split into texts and masks.
struct MatchOutcome {
    bool hit = false;
    QString value;       // the text part of Value
    QString valueMask;   // its mask (empty without a hit)
    bool newIsNull = true;
    QString newValue;
    QString newValueMask;
};

class MatcherTest : public ErrorsTest {
protected:
    struct Spec {
        QString input;
        QString output;
        bool matchCase = false;
    };

    // A matcher with the usual word settings: letters, digits and "_".
    com::ComPtr<kxlib::StringMatcher> matcher(std::initializer_list<Spec> specs, bool replace = true)
    {
        auto m = kxlib::make<kxlib::StringMatcher>();
        m->Initialize(replace);
        for (const Spec& s : specs) m->AddSpecification(s.input, s.matchCase, true, true, QStringLiteral("_"), s.output);
        return m;
    }

    static MatchOutcome run(kxlib::StringMatcher* m, const QString& text, bool isUpdatable = true)
    {
        com::Variant value(text);
        com::Variant newValue(QStringLiteral("untouched"));
        MatchOutcome r;
        r.hit = m->Match(isUpdatable, value, newValue);
        const QString marked = com::vb::CStr(value);
        if (r.hit) {
            r.value = marked.left(marked.size() / 2);
            r.valueMask = marked.mid(marked.size() / 2);
        } else {
            r.value = marked;
        }
        r.newIsNull = newValue.isNull();
        if (!r.newIsNull) {
            const QString n = com::vb::CStr(newValue);
            r.newValue = n.left(n.size() / 2);
            r.newValueMask = n.mid(n.size() / 2);
        }
        return r;
    }

    // The tasks of the logged problems, in order.
    QStringList loggedTasks()
    {
        QStringList tasks;
        for (int32_t i = 0; i < log->Count(); ++i) tasks << log->Item(com::Variant::i4(i))->Task();
        return tasks;
    }

    // The parameters of logged problem i: pattern, position, kind.
    QStringList loggedParameters(int32_t i)
    {
        QStringList p;
        log->Item(com::Variant::i4(i))->Problem()->GetParameters(p);
        return p;
    }
};

}  // namespace kxtest
