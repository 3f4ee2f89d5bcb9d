#pragma once
// frmPrintPreview ("Print Preview"): the modal, maximised window that shows
// a formatted report one page at a time on a sheet of the paper's size, at
// its real size or shrunk to fit the window, and prints all of it, the page
// shown or a range of pages. Its tools: Print Setup (the setup dialog
// without its Print button, then a new formatting), Size to Fit, the page
// moves and the page number box, Print, Print Page, Print Range with the
// From/To buttons and the starting and ending page boxes, Close. The boxes
// take digits only; leaving a box takes its number, clamped to the pages.
//
// Only the fit mode carries over from one preview to the next (within the
// process). The sheet keeps its picture: scrolling moves it, and the page
// is drawn again only when the page, the sheet's size or the window's size
// changes, or after a new formatting.
//
// Failure: an error in a handler (drawing, a box left with no 32-bit
// number, a page beyond the page count) is logged and the window stays as
// it was; Interact passes on its own errors.
// Concurrency: user-interface thread only; the setup and progress windows
// it opens are modal over it.

#include "PrintedReport.h"

#include <QDialog>

class QFrame;
class QLabel;
class QScrollBar;

namespace ui {
class Tool;
class Toolkit;
}  // namespace ui

namespace kxlib {

class Frame;

class KXLIB_API frmPrintPreview : public QDialog {
    Q_OBJECT
public:
    frmPrintPreview();
    ~frmPrintPreview() override;

    void Interact(PrintedReport& report);

    int32_t PageNo() const { return m_pageNo; }
    void putPageNo(int32_t value);
    int32_t StartingPage() const;
    void putStartingPage(int32_t value);
    int32_t EndingPage() const;
    void putEndingPage(int32_t value);
    bool SizeToFit() const;
    void putSizeToFit(bool value);
    void PrintPages(int32_t StartingPage, int32_t EndingPage);
    void PrintSetup();

    // The window's own steps.
    void RenderPage();
    void UpdateForm();
    void Form_Resize();

    ui::Toolkit* toolkit() const { return m_toolkit; }
    QLabel* sheet() const { return m_sheet; }
    QWidget* shadow() const { return m_shadow; }
    QWidget* viewport() const { return m_viewport; }
    QScrollBar* verticalBar() const { return m_vscroll; }
    QScrollBar* horizontalBar() const { return m_hscroll; }
    // The sheet's size in twips.
    QSizeF sheetTwips() const { return m_sheetTwips; }
    // How many times a page was drawn (each RenderPage that drew).
    int drawCount() const { return m_draws; }

    // The handlers of the tool-bar control, by tool id.
    void Toolkit_ToolClick(const QString& id);
    void Toolkit_ToolLostFocus(const QString& id);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Form_Load();
    void InitializeTools();
    void InitializeToolbar();
    void InitializeMenubar();
    void placeSheet();
    void scrolled();
    int32_t pageCount() const;
    int32_t boxValue(const QString& id, int32_t empty) const;
    void handle(const QString& handlerName, const std::function<void()>& body);

    PrintedReport* m_report = nullptr;
    int32_t m_pageNo = 1;
    bool m_initialized = false;
    bool m_refreshing = false;
    int m_draws = 0;
    QSizeF m_sheetTwips;

    ui::Toolkit* m_toolkit;
    Frame* m_frame;
    QFrame* m_border;
    QWidget* m_viewport;
    QLabel* m_sheet;
    QWidget* m_shadow;
    QScrollBar* m_vscroll;
    QScrollBar* m_hscroll;
};

}  // namespace kxlib
