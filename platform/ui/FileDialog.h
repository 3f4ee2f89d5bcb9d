#pragma once
// The open and save dialogs for one file, on QFileDialog and answered
// through the modal broker. The settings and results follow the Windows
// open-file-name record: filter pairs, a 1-based filter index, an initial
// folder, a proposed name, a default extension and the OFN_* flags.
//
// A responder receives the request (question.fileRequest) and answers with
// result vbOK and the chosen path in `text` (a relative path counts from
// the initial folder, or from the current folder when the request has
// none: the chosen path is always a full path), optionally with the chosen filter pair in
// `filterIndex`; vbCancel cancels. As the platform's dialog does, a chosen
// name without an extension gets the default extension.

#include "UiGlobal.h"
#include <QList>
#include <QString>

namespace ui {

constexpr DWORD OFN_READONLY = 0x1;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x2;
constexpr DWORD OFN_HIDEREADONLY = 0x4;
constexpr DWORD OFN_NOCHANGEDIR = 0x8;
constexpr DWORD OFN_SHOWHELP = 0x10;
constexpr DWORD OFN_ENABLEHOOK = 0x20;
constexpr DWORD OFN_ENABLETEMPLATE = 0x40;
constexpr DWORD OFN_ENABLETEMPLATEHANDLE = 0x80;
constexpr DWORD OFN_NOVALIDATE = 0x100;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x200;
constexpr DWORD OFN_EXTENSIONDIFFERENT = 0x400;
constexpr DWORD OFN_PATHMUSTEXIST = 0x800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;
constexpr DWORD OFN_CREATEPROMPT = 0x2000;
constexpr DWORD OFN_EXPLORER = 0x80000;

struct FileFilter {
    QString description;  // "HTML Files (*.htm)"
    QString patterns;     // "*.htm;*.html"
};

struct FileDialogRequest {
    bool save = false;
    HWND owner = 0;
    QString title;             // empty: "Open" or "Save As"
    QList<FileFilter> filters;
    int filterIndex = 0;       // 1-based; 0 selects the first pair. Out: the pair chosen
    QString initialFolder;     // empty: the user's documents folder (else the home folder)
    QString fileName;          // in: the proposed name; out: the chosen path
    QString defaultExtension;  // without the dot
    DWORD flags = 0;           // in: OFN_*; out: with OFN_EXTENSIONDIFFERENT when the
                               // chosen extension differs from the default one

    // Splits "description|patterns|description|patterns|" (or the same with
    // another separator, e.g. the null character) into pairs; a trailing
    // description without patterns is dropped.
    static QList<FileFilter> parseFilter(const QString& text, QChar separator = QLatin1Char('|'));
};

// Shows the dialog. True when the user chose a file: request.fileName, its
// filterIndex and flags are then updated. False when the user cancelled or
// the dialog failed; the request is then unchanged. The flags
// OFN_ENABLEHOOK, OFN_ENABLETEMPLATE and OFN_ENABLETEMPLATEHANDLE make the
// dialog fail, since it takes no hook procedure or template. With
// OFN_ALLOWMULTISELECT and several files chosen, fileName is their folder,
// as the first part of the platform's answer is.
KXUI_API bool GetFileName(FileDialogRequest& request);

}  // namespace ui
