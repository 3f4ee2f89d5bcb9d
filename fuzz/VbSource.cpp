// A VB source file (form, module, class, user control, property page, user
// document, designer) as the VB IDE stand-in reads it, read as each kind of
// file in turn: a file that loads writes back byte for byte while
// unchanged, and its bytes load again.
//
// Input: the file's bytes.

#include "FuzzSupport.h"

#include <vbide/SourceFile.h>

#include <com/Error.h>

#include <optional>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kxfuzz::initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const char* name : {"frm", "bas", "cls", "ctl", "pag", "dob", "dsr"}) {
        const QString kind = QString::fromLatin1(name);
        const QString path = kxfuzz::scratchFolder() + QStringLiteral("/Item.") + kind;
        std::optional<vbide::SourceFile> file;
        try {
            file.emplace(vbide::SourceFile::parse(path, bytes, kind));
        } catch (const vbide::LoadError&) {
            continue;
        }
        kxfuzz::expect(file->bytes() == bytes, "an unchanged source file writes other bytes", kind);
        (void)file->blocks();
        (void)file->code();
        try {
            (void)vbide::SourceFile::parse(path, file->bytes(), kind);
        } catch (const vbide::LoadError& e) {
            kxfuzz::broken("a source file's own bytes do not load again", e.text());
        }
    }
    return 0;
}
