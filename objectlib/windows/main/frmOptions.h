#pragma once
// frmOptions: the "Options" dialog over the global Options object. Six
// tabs ("General", "Search", "Grid", "Editor", "Maintenance",
// "Diagnostics"); every control writes its option into the global object
// the moment it changes (typed texts when they are validated). OK
// validates the pending text, saves the options and has every other
// visible window of the library bring itself up to date (Apply); Apply
// does the same without saving; Cancel reloads the saved options. The
// window's close box closes it without saving or reloading. A window
// offers Apply its refresh as a member UpdateForm that Qt can call by name
// (Q_INVOKABLE or a slot); a visible window without one is logged as a
// failed refresh.
//
//  - Completion time: a number (banker's rounding, 32-bit) from 0 to 999,
//    else "Please enter a number of seconds between 0 and 999." and the
//    focus stays in the box.
//  - Font sizes: the number at the start of the text (banker's rounding);
//    outside 1 to 24 a beep and nothing changes. The grid's box and the
//    editor's box both apply a typed size when they lose the focus.
//  - New data store: an existing folder, or an empty text (which withdraws
//    the choice); anything else is refused with its message.
//  - Shown numbers follow the user's locale (QLocale()).
//
// Failure: the handlers log what they raise in the problem log (the window
// stays open); Interact raises with one more context line.
// Concurrency: user-interface thread only.
// Lifetime: one window per process, made on first use.

#include <Kxlib.h>
#include <documents/Options.h>

#include <com/Dispatch.h>

#include <ui/UnboundGrid.h>

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class ImageCombo;
class ImageList;
class TabControl;
}  // namespace ui

namespace kxlib {

class CommandButton;
class StatusBar;
class TextHighlighter;

class KXLIB_API frmOptions : public QDialog {
    Q_OBJECT
public:
    static frmOptions* instance();

    void Interact();
    void Apply();
    Q_INVOKABLE void UpdateForm();
    void UpdateCacheSize();

    // The handlers with a result: false when the text was refused.
    bool cboCompletionTime_Validate();
    bool txtNewDataStore_Validate();
    void FontSizeCheck(bool grid);
    void cmdOK_Click();
    void cmdApply_Click();
    void cmdCancel_Click();
    void cmdClearCache_Click();
    void cmdPlay_Click();
    void cmdSelectDataStore_Click();
    void cmdObjectFilter_Click();
    void cmdPropertyFilter_Click();
    void Form_KeyDown(int keyCode, int shift);

    // The grid sample's rows: four fixed rows, bookmarks 0 to 3.
    static void GridSample_UnboundReadDataEx(ui::GridRowBuffer& buffer, const QVariant& startLocation, int offset,
                                             int& approximatePosition);
    static const QString& SampleText();
    static const QString& SampleMask();

    // The parts, for tests.
    ui::TabControl* tabs() const { return m_tabs; }
    QCheckBox* check(const QString& name) const;
    QComboBox* combo(const QString& name) const;
    QLineEdit* edit(const QString& name) const;
    ui::ImageCombo* colorBox(bool highlight) const { return highlight ? m_highlightColor : m_textColor; }
    ui::UnboundGrid* gridSample() const { return m_grid; }
    TextHighlighter* editorSample() const { return m_sample; }
    QLabel* cacheSizeLabel() const { return m_cacheSize; }
    CommandButton* button(const QString& name) const;
    int beeps() const { return m_beeps; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    frmOptions();
    void build();
    void load();
    void handle(QStringView procedure, const std::function<void()>& body);
    bool validatePending();
    void fontNameChanged(bool grid);
    void applySamples();
    com::ComPtr<_Options> options() const;

    ui::TabControl* m_tabs = nullptr;
    StatusBar* m_status = nullptr;
    ui::ImageList* m_images = nullptr;
    ui::ImageCombo* m_textColor = nullptr;
    ui::ImageCombo* m_highlightColor = nullptr;
    ui::UnboundGrid* m_grid = nullptr;
    TextHighlighter* m_sample = nullptr;
    QLabel* m_cacheSize = nullptr;
    QWidget* m_pending = nullptr;  // the text control edited and not yet validated
    com::ComPtr<_Options> m_options;
    bool m_loading = false;
    int m_beeps = 0;
};

}  // namespace kxlib
