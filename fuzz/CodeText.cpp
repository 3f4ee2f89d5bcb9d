// The code of a VB or VBA module as the IDE stand-ins show it (procedure
// texts, their ranges and hidden member attributes). A file's bytes split
// into lines join back to the same bytes, the code read from them is
// written back unchanged, and every procedure found lies inside the module
// with its heading and End line inside its own range, the ranges following
// each other.

#include "FuzzSupport.h"

#include <common/CodeText.h>

#include <com/Error.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kxfuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using hostcode::CodeText;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto lines = CodeText::split(bytes);
    kxfuzz::expect(CodeText::join(lines) == bytes, "lines split from a file join to other bytes");
    CodeText code;
    code.load(lines);
    kxfuzz::expect(CodeText::join(code.serialize()) == bytes, "unchanged code writes other bytes");
    const int count = code.countOfLines();
    int next = code.procedures().empty() ? 0 : code.procedures().front().rangeStart;
    for (const CodeText::Procedure& p : code.procedures()) {
        kxfuzz::expect(p.rangeStart == next && p.rangeStart <= p.heading && p.heading <= p.headingEnd &&
                           p.headingEnd <= p.end && p.end <= p.rangeEnd && p.rangeEnd < count,
                       "a procedure lies outside its range or the module", p.name);
        next = p.rangeEnd + 1;
        try {
            (void)code.procStartLine(p.name, p.kind);
            (void)code.procCountLines(p.name, p.kind);
            (void)code.procBodyLine(p.name, p.kind);
        } catch (const com::Error& e) {
            kxfuzz::broken("a procedure the code lists is unknown to it", p.name + u'\n' + e.description());
        }
    }
    if (!code.procedures().empty())
        kxfuzz::expect(next == count, "the last procedure's range does not run to the module's end");
    return 0;
}
