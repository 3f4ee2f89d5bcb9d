// kxmatcherbench: the text matcher against Qt's regular expressions in the
// same run.
//
//   (1) AddSpecification of a literal find text of 1 M and 4 M characters,
//       against QString::toUpper over the same text (a pass that touches
//       each character once): seconds and the ratio;
//   (2) Match of "**Name#" .. "********Name#" over a 100-character value
//       that does not hold a hit, and of "*a*a*b" over a 3,000-character
//       line of "a", against the same patterns as regular expressions.
//
// Usage: kxmatcherbench

#include <Object.h>
#include <errors/ProblemLog.h>
#include <search/StringMatcher.h>
#include <errors/Utility.h>

#include <zkhandler.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>

#include <cstdio>

namespace {

template <class F>
double seconds(F&& f, int repeat = 1)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < repeat; ++i) f();
    return double(t.nsecsElapsed()) / 1e9 / repeat;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    zkhandler::BindComponent(kxlib::Utility::ErrorModuleBinding());
    auto log = kxlib::make<kxlib::ProblemLog>();
    kxlib::Utility::SetProblemLog(log);

    std::printf("compile of a literal find text\n");
    for (const qsizetype n : {qsizetype(1) << 20, qsizetype(4) << 20}) {
        QString text(n, QChar(u'k'));
        for (qsizetype i = 0; i < n; i += 7) text[i] = QChar(u'A' + int(i % 26));
        const double compile = seconds([&] {
            auto m = kxlib::make<kxlib::StringMatcher>();
            m->Initialize(false);
            m->AddSpecification(text, false, true, true, QStringLiteral("_"), QString());
        });
        volatile qsizetype sink = 0;
        const double peer = seconds([&] { sink = sink + text.toUpper().size(); }, 5);
        std::printf("  %8lld characters: %.4f s (%.1f ns a character), toUpper %.4f s, ratio %.1f\n",
                    static_cast<long long>(n), compile, compile * 1e9 / double(n), peer, compile / peer);
    }

    std::printf("match of a value that holds no hit\n");
    const QString name100 = QString(96, QChar(u'x')) + QStringLiteral("Name");
    const QString as3000(3000, QChar(u'a'));
    const struct {
        QString pattern;
        QString regex;
        QString text;
    } rows[] = {
        {QStringLiteral("**Name#"), QStringLiteral(".*.*Name\\d"), name100},
        {QStringLiteral("***Name#"), QStringLiteral(".*.*.*Name\\d"), name100},
        {QStringLiteral("****Name#"), QStringLiteral(".*.*.*.*Name\\d"), name100},
        {QStringLiteral("********Name#"), QStringLiteral(".*.*.*.*.*.*.*.*Name\\d"), name100},
        {QStringLiteral("*a*a*b"), QStringLiteral(".*a.*a.*b"), as3000},
    };
    for (const auto& r : rows) {
        auto m = kxlib::make<kxlib::StringMatcher>();
        m->Initialize(false);
        m->AddSpecification(r.pattern, false, true, true, QStringLiteral("_"), QString());
        const double match = seconds(
            [&] {
                com::Variant value(r.text);
                com::Variant newValue;
                if (m->Match(true, value, newValue)) std::abort();
            },
            20);
        QRegularExpression re(r.regex, QRegularExpression::CaseInsensitiveOption);
        re.optimize();
        const double peer = seconds([&] { if (re.match(r.text).hasMatch()) std::abort(); }, 20);
        std::printf("  %-14s over %5lld characters: %.6f s, regular expression %.6f s, ratio %.1f\n",
                    qPrintable(r.pattern), static_cast<long long>(r.text.size()), match, peer, match / peer);
    }
    return 0;
}
