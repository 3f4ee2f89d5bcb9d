#pragma once
// Options: the user's preferences, loaded from the per-user settings key's
// "Options" subkey at first use, kept in memory and written back only by
// Save. A value at its default leaves no registry value.
//
// Failure: font sizes outside 1..24 raise invalid argument "FontSize",
// grid lines outside 0..3 "Gridlines" (the value is unchanged); registry
// failures are promoted and a failed load is tried again at the next use.
// Concurrency: user-interface thread only.

#include <EnumTable.h>
#include <Kxlib.h>

#include <com/DispatchObject.h>

// The grid lines of the result grids (HorizontalGridlines,
// VerticalGridlines).
#define KX_GRIDLINE_CONSTANTS(X)                                                                 \
    X(kxGridlinesNone, 0) X(kxGridlinesLightGray, 1) X(kxGridlinesDarkGray, 2) X(kxGridlinesBlack, 3) \
    X(kxGridlines_Min, 0) X(kxGridlines_Max, 3)

namespace kxlib {
KXLIB_ENUM(GridlineConstants, KX_GRIDLINE_CONSTANTS)
}  // namespace kxlib

// Every option in interface order: name, type, default. DataStore is read
// only and its default is computed.
#define KX_OPTION_LIST(X)                                   \
    X(CellEditorFontName, QString, QStringLiteral("Arial")) \
    X(CellEditorFontSize, int32_t, 9)                       \
    X(CellEditorHighlightBold, bool, true)                  \
    X(CellEditorHighlightColor, int32_t, 0xFF0000)          \
    X(CellEditorHighlightItalic, bool, false)               \
    X(CellEditorHighlightUnderline, bool, true)             \
    X(CellEditorTextColor, int32_t, 0)                      \
    X(CellEditorWrapText, bool, true)                       \
    X(CompletionSound, QString, QStringLiteral("KestrixChord40")) \
    X(CompletionTime, int32_t, 5)                           \
    X(ConfirmObjectDeletions, bool, true)                   \
    X(ConfirmOverwritingResults, bool, true)                \
    X(DataStore, QString, QString())                        \
    X(EnableDiagnosticMode, bool, false)                    \
    X(GridFontName, QString, QStringLiteral("Arial"))       \
    X(GridFontSize, int32_t, 9)                             \
    X(HorizontalGridlines, GridlineConstants, kxGridlinesDarkGray) \
    X(TextMatching, int32_t, 0)                             \
    X(MatchCase, bool, false)                               \
    X(MaximizeSearchResults, bool, false)                   \
    X(IncludeReadOnlyValues, bool, false)                   \
    X(NewDataStore, QString, QString())                     \
    X(ObjectFilter, QString, QString())                     \
    X(Operation, int32_t, 0)                                \
    X(PropertyFilter, QString, QString())                   \
    X(ShowStartupDialog, bool, true)                        \
    X(ShowToolBars, bool, true)                             \
    X(ShowToolTips, bool, true)                             \
    X(StartupTipIndex, int32_t, -1)                         \
    X(ViewSearchResults, bool, true)                        \
    X(VerticalGridlines, GridlineConstants, kxGridlinesDarkGray) \
    X(WordDigits, bool, true)                               \
    X(WordChars, QString, QStringLiteral("_"))              \
    X(WordLetters, bool, true)

namespace kxlib {

struct _Options : com::IDispatch {
    static const com::IID& iid();
#define KX_OPTION_DECLARE(Name, Type, Default) \
    virtual Type Name() = 0;                   \
    virtual void put##Name(Type value) = 0;
    KX_OPTION_LIST(KX_OPTION_DECLARE)
#undef KX_OPTION_DECLARE
    virtual void Save() = 0;
    virtual void Reload() = 0;
    virtual void Interact() = 0;
};

class KXLIB_API Options : public com::DispatchObject<Options, _Options> {
public:
    static const com::CLSID& classId();
    static const com::InterfaceDescription& dispatchTable();

#define KX_OPTION_DECLARE(Name, Type, Default) \
    Type Name() override;                      \
    void put##Name(Type value) override;
    KX_OPTION_LIST(KX_OPTION_DECLARE)
#undef KX_OPTION_DECLARE
    // DataStore is read-only for clients: its put is not in the dispatch
    // table and raises invalid state when called in C++.
    void Save() override;
    void Reload() override;
    // Shows the options window (frmOptions, through OptionsWindow.h)
    // modally and returns when it closes; raises invalid state (-32750)
    // while the workspace has stated no window.
    void Interact() override;

    // The documents folder (home without one), "/", "Kestrix Data Store".
    static QString DefaultDataStore();

private:
    void load();
    void validate(const char16_t* name, int32_t value, int32_t low, int32_t high);
    void beforeGet(QStringView name);
    void beforeSet(QStringView name, int32_t value);
    void beforeSet(QStringView name, bool value);
    void beforeSet(QStringView name, const QString& value);
    void beforeSet(QStringView name, GridlineConstants value);

    bool m_loaded = false;
    bool m_dataStorePrepared = false;
#define KX_OPTION_FIELD(Name, Type, Default) Type m_##Name = Default;
    KX_OPTION_LIST(KX_OPTION_FIELD)
#undef KX_OPTION_FIELD
};

namespace Utility {

// The user's options: the Options singleton while the workspace lives,
// else options loaded afresh (procedures used outside a workspace).
KXLIB_API com::ComPtr<_Options> CurrentOptions();

}  // namespace Utility

}  // namespace kxlib
