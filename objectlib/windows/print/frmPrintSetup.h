#pragma once
// frmPrintSetup ("Print Setup - <heading>"): the modal dialog in which the
// user sets up one report before it is printed or previewed: printer,
// paper size and source, orientation and margins ("Rendering"); the
// sections and columns printed and whether a section prints only its
// selected records ("Content"); the fonts, heading style and cell padding
// ("Format"). Every change goes into the report at once; Cancel takes
// nothing back, and "Set As &Default" stores the setup as the report's
// default (SaveSetup).
//
// Margins read and are typed in centimetres or inches (the user's
// measurement system) with the locale's decimal separator; a text that is
// not a measurement, or one whose twips do not fit in 32 bits, answers
// "Invalid measurement" and keeps the focus in the box. A margin box that
// still has the focus when Print or Preview is pressed is taken first (and
// an invalid one keeps the dialog open).
//
// A click on the picture of a list row (x at most 17 pixels, the left
// button without Shift or Ctrl) toggles the section's or the column's
// selection; the row is also selected as usual.
//
// Failure: Interact passes on errors of filling the window (an orientation
// other than 1 or 2 raises -32753); errors in handlers are logged and the
// dialog stays as it was. Concurrency: user-interface thread only. One
// dialog per call.

#include "PrintedReport.h"

#include <controls/WorkspaceDialog.h>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTreeWidgetItem;

namespace ui {
class ImageList;
class ListView;
class TabControl;
}  // namespace ui

namespace kxlib {

class KXLIB_API frmPrintSetup : public WorkspaceDialog {
    Q_OBJECT
public:
    frmPrintSetup();
    ~frmPrintSetup() override;

    // True when the user chose Print (Preview false) or Preview (Preview
    // true); false after Cancel or the close box. AllowPreview shows the
    // Print button.
    bool Interact(PrintedReport& report, bool AllowPreview, bool& Preview);

    // A margin as the box shows it, in the measurement system (0 metric,
    // 1 US) and the user's locale.
    static QString FormatMargin(int32_t twips, int32_t measurementSystem);
    // The twips a margin text stands for; false (twips untouched) for a
    // text that is no measurement or whose twips overflow 32 bits.
    static bool ParseMargin(const QString& text, int32_t measurementSystem, int32_t& twips);

    // The margin boxes' validation, as when the focus leaves the box:
    // true when the text was taken, false when the focus must stay.
    bool ValidateMargin(PrintedReport::Margin which);

    ui::TabControl* tabs() const { return m_tabs; }
    ui::ListView* sectionList() const { return m_sections; }
    ui::ListView* columnList() const { return m_columns; }
    QGroupBox* recordsGroup() const { return m_records; }
    QRadioButton* allRecordsOption() const { return m_allRecords; }
    QRadioButton* selectedRecordsOption() const { return m_selectedRecords; }
    QComboBox* printerList() const { return m_printer; }
    QComboBox* paperSizeList() const { return m_paperSize; }
    QComboBox* paperSourceList() const { return m_paperSource; }
    QRadioButton* portraitOption() const { return m_portrait; }
    QRadioButton* landscapeOption() const { return m_landscape; }
    QGroupBox* marginsGroup() const { return m_margins; }
    QLineEdit* marginBox(PrintedReport::Margin which) const { return m_marginBoxes[which]; }
    QComboBox* sectionHeadingFontList() const { return m_headingFont; }
    QComboBox* sectionHeadingSizeList() const { return m_headingSize; }
    QComboBox* columnHeadingStyleList() const { return m_headingStyle; }
    QComboBox* fontList() const { return m_font; }
    QComboBox* fontSizeList() const { return m_fontSize; }
    QComboBox* cellPaddingList() const { return m_padding; }

    // The sink of the two lists' messages (zkhook): a press on a row's box.
    void ListMessage(ui::ListView* list, uint32_t message, intptr_t wParam, intptr_t lParam);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RequeryPrinter();
    void RequeryColumns();
    int32_t selectedSection() const;
    void toggleSection(QTreeWidgetItem* item);
    void toggleColumn(QTreeWidgetItem* item);
    void cboPrinterName_Click(int index);
    void finish(bool preview);
    bool takeFocusedMargin();

    PrintedReport* m_report = nullptr;
    int32_t m_system = 0;
    bool m_filled = false;
    bool m_goOn = false;
    bool m_preview = false;
    bool m_validating = false;

    ui::TabControl* m_tabs;
    ui::ImageList* m_images;
    ui::ListView* m_sections;
    ui::ListView* m_columns;
    QGroupBox* m_records;
    QRadioButton* m_allRecords;
    QRadioButton* m_selectedRecords;
    QComboBox* m_headingFont;
    QComboBox* m_headingSize;
    QComboBox* m_headingStyle;
    QComboBox* m_font;
    QComboBox* m_fontSize;
    QComboBox* m_padding;
    QComboBox* m_printer;
    QComboBox* m_paperSize;
    QComboBox* m_paperSource;
    QRadioButton* m_portrait;
    QRadioButton* m_landscape;
    QGroupBox* m_margins;
    QLineEdit* m_marginBoxes[4];
    CommandButton* m_ok;
    CommandButton* m_previewButton;
    CommandButton* m_cancel;
};

}  // namespace kxlib
