#pragma once
// frmSubstitutionList: the editor window of one substitution list. A grid
// of the pairs ("Find What", "Replace With") with an add-new row below
// them, under a menu bar and the tool bar "Standard" of the window's
// toolkit, above a status bar with the help button and the problem
// indicator. The grid holds no copy of the pairs: it reads its rows from
// the list and writes every changed or added row back at once.
//
//  - Opening (Interact): modeless, owned by hWndParent, 400 x 300 pixels,
//    never dragged below 250 x 200 (the window procedure, through zkhook);
//    caption "Substitution List:  <name>", renewed by UpdateForm after a
//    rename.
//  - The list drives it through the editor of MakeSubstitutionListEditor:
//    UpdateForm whenever the list's name or dirty state changes,
//    CommitChanges and UnloadForm when it unloads. Every close ends in
//    SubstitutionList.Unload.
//  - Rows are selected with the record selectors (click, Shift+click, a
//    drag); the selected rows are the grid's bookmark list, in the order
//    they were selected. Cut, Copy and Paste exchange them with the
//    clipboard as tab-delimited rows; without selected rows they work on
//    the selected text of the current cell.
//  - UnloadForm keeps an unloading flag against a nested close; the list is
//    let go before the window closes, so that closing it runs no second
//    unload. Whenever UnloadForm does not complete (Cancel, a cancelled or
//    failed save, an error) the flag is cleared and the window stays open
//    with the list's pairs and the edits.
//
// Failure: event handlers (names with "_") open a problem-log context and
// log what they raise; the window stays as it was. The other operations
// raise with one more context line.
// Concurrency: user-interface thread only.
// Lifetime: the list keeps its editor, which keeps this window; the window
// holds the list until UnloadForm completes, then hides; the editor
// deletes it later.

#include <Kxlib.h>
#include <substitution/SubstitutionList.h>
#include "../document/EditorWindow.h"
#include "../main/MainForms.h"

#include <com/Variant.h>

#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>

namespace ui {
class Toolkit;
class UnboundGrid;
struct GridRowBuffer;
}  // namespace ui

namespace kxlib {

class CommandButton;
class Frame;
class ProblemIndicator;
class StatusBar;
struct _ObjectType;

class KXLIB_API frmSubstitutionList : public EditorWindow {
    Q_OBJECT
public:
    frmSubstitutionList();

    void Interact(_SubstitutionList* list, int32_t hWndParent);
    void UpdateForm();
    bool CommitChanges();
    bool UnloadForm(int32_t Save);

    // The commands.
    bool Save();
    void PrintFile();
    void Copy();
    void Cut();
    void Paste();
    void Delete();
    void SelectAll();
    void MoveFirst();
    void MoveLast();

    // Row selection (bookmarks are pair numbers).
    void AnchorSelection(int32_t bookmark);
    bool ExtendSelection(int32_t bookmark);
    void ConcludeSelection(std::optional<int32_t> bookmark = std::nullopt);

    // The event handlers.
    void Toolkit_ToolClick(const QString& id);
    void Form_KeyDown(int& keyCode, int shift);
    void Grid_ReadData(ui::GridRowBuffer& buffer, const QVariant& start, int offset, int& approximatePosition);
    void Grid_WriteData(ui::GridRowBuffer& buffer, const QVariant& bookmark);
    void Grid_AddData(ui::GridRowBuffer& buffer, QVariant& newBookmark);
    void Grid_KeyDown(int* keyCode, int* shift);
    void Grid_MouseDown(int* button, int shift, int x, int y);
    void Grid_MouseMove(int button, int shift, int x, int y);
    void Grid_MouseUp(int* button, int shift, int x, int y);

    // The parts, for tests.
    ui::Toolkit* toolkit() const { return m_toolkit; }
    ui::UnboundGrid* grid() const { return m_grid; }
    Frame* valuesFrame() const { return m_frame; }
    _SubstitutionList* document() const { return m_list.get(); }
    bool isUnloading() const { return m_unloading; }
    int32_t selectionAnchor() const { return m_anchor; }
    int beeps() const { return m_beeps; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void InitializeTools();
    void Form_Resize();
    void setEnabled(const char* id, bool enabled);
    void endCellEdit();
    void RemoveRows(bool copyToClipboard);
    void SetBookmark(const com::Variant& bookmark);
    std::vector<int32_t> sortedSelection() const;
    // The bookmark of the current row; the list's count on the add-new row;
    // none without a current row.
    std::optional<int32_t> currentPair() const;
    bool inSelectorZone(int x) const;

    com::ComPtr<_SubstitutionList> m_list;
    com::ComPtr<_ObjectType> m_objectType;
    bool m_unloading = false;
    bool m_built = false;
    bool m_tracking = false;
    int32_t m_anchor = 0;
    int32_t m_extent = 0;
    int m_beeps = 0;
    MainForms::KeyPreview m_keys;

    Frame* m_frame = nullptr;
    StatusBar* m_status = nullptr;
    CommandButton* m_cmdHelp = nullptr;
    ProblemIndicator* m_indicator = nullptr;
    ui::UnboundGrid* m_grid = nullptr;
    ui::Toolkit* m_toolkit = nullptr;
};

// The editor of a list as the list drives it (the factory the workspace
// states in SubstitutionList::EditorSlot).
KXLIB_API std::unique_ptr<ISubstitutionListEditor> MakeSubstitutionListEditor();

}  // namespace kxlib
