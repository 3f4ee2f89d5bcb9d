// The SQL Server driver's T-SQL tokenizer (TSQLStatement), which reads the
// heads of stored objects' sources and renames identifiers inside filter
// and check texts. Its tokens lie in order in the text, each the text at
// its offset; renaming an identifier
// changes that token alone and moves the later offsets by the change.
//
// Input: the text as UTF-8, read with quoted identifiers off and on.

#include "FuzzSupport.h"

#include <TSQLStatement.h>

#include <com/Error.h>

namespace {

void checkTokens(const kxsq70::TSQLStatement& s)
{
    const QString text = s.Text();
    int32_t end = 0;  // 0-based end of the token before
    for (int32_t i = 0; i < s.TokenCount(); ++i) {
        const int32_t at = s.TokenOffset(i) - 1;
        const QString token = s.TokenText(i);
        kxfuzz::expect(at >= end && !token.isEmpty() && at + token.size() <= text.size(),
                       "a token lies outside the text or before the one before it", text);
        kxfuzz::expect(QStringView(text).mid(at, token.size()) == token, "a token is not the text at its offset", text);
        end = int32_t(at + token.size());
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kxfuzz::initialize();
    return 0;
}

namespace {

void readWith(const QString& text, bool quoted)
{
    kxsq70::TSQLStatement s;
    const bool complete = s.Initialize(text, quoted);
    checkTokens(s);
    if (!complete) return;
    for (int32_t i = 0; i < s.TokenCount(); ++i) {
        if (s.TokenClass(i) != kxsq70::tokIdent) continue;
        const int32_t count = s.TokenCount();
        const QString before = s.Text();
        const int32_t at = s.TokenOffset(i) - 1;
        const int32_t oldLength = int32_t(s.TokenText(i).size());
        s.ReplaceIdentifier(i, QStringLiteral("renamed x"));
        kxfuzz::expect(s.TokenCount() == count && s.TokenValue(i) == QStringLiteral("renamed x"),
                       "a rename changed other tokens", before);
        kxfuzz::expect(s.Text() == before.left(at) + s.TokenText(i) + before.mid(at + oldLength),
                       "a rename changed text outside its token", before);
        checkTokens(s);
        break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    readWith(text, false);
    readWith(text, true);
    return 0;
}
