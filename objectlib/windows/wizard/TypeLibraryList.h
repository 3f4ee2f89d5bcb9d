#pragma once
// TypeLibraryList: the list of registered type libraries that the interface
// wizard and the Select Type Library dialog share: the list lstTypeLibs
// (columns "Name" and "Description" in the proportion 3 : 5), the check box
// chkShowAllLibraries and the details frame fraDetails with the read-only
// boxes txtFilename, txtLocation and txtLanguage, made as children of the
// widget given.
//
// Requery lists, by default, the control libraries (flag 2) that no loaded
// interface describes yet; with "Show All Libraries" every registered
// library, those outside the default rule drawn in the button-shadow
// colour. It then selects the library of the GUID given (case-blind), or,
// without one, the library with the alphabetically first name (case-blind;
// of equal names the one registered first). A library that cannot be
// loaded is left out (the global object reports it). While the list is
// empty a note over it says why (emptyNote): no control library is left to
// describe, with "Show All Libraries" to list the others, or no library is
// registered at all.
//
// Failure: what the global object or the interfaces raise is promoted with
// the context TypeLibraryList.<member>. Concurrency: user-interface thread
// only. Lifetime: the widgets belong to their parent.

#include <Kxlib.h>

#include <QColor>
#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTreeWidgetItem;
class QWidget;

namespace ui {
class ListView;
}

namespace kxlib {

class KXLIB_API TypeLibraryList {
public:
    explicit TypeLibraryList(QWidget* parent);

    ui::ListView* list() const { return m_list; }
    QCheckBox* showAll() const { return m_showAll; }
    QGroupBox* details() const { return m_details; }
    QLineEdit* fileName() const { return m_fileName; }
    QLineEdit* location() const { return m_location; }
    QLineEdit* language() const { return m_language; }
    QLabel* emptyNote() const { return m_emptyNote; }

    // Refills the list and selects by the rule above; the chosen item, or
    // null.
    QTreeWidgetItem* Requery(const QString& preselectGuid);
    // The selected item's key (a GUID text), empty without a selection.
    QString SelectedGuid() const;
    // Fills the details frame from the selected item.
    void UpdateDetails();
    // Sorts the list ascending by a column (from 1); the sort key becomes
    // the column less one. A second sort by the same column keeps the order.
    void SortByColumn(int column);
    int SortKey() const { return m_sortKey; }
    // True when at least one registered library falls outside the default
    // rule, so that "Show All Libraries" would list more.
    bool MoreThanDefault() const { return m_moreThanDefault; }
    // The colour of the libraries outside the default rule.
    static QColor GreyedColor();
    // A library's description: its help string trimmed of characters with
    // codes 0 to 32, or its name when that leaves nothing.
    static QString DescriptionOf(const QString& helpString, const QString& name);
    // Fits the two columns to the list's width.
    void FitColumns();

private:
    void sortItems();

    ui::ListView* m_list;
    QCheckBox* m_showAll;
    QGroupBox* m_details;
    QLineEdit* m_fileName;
    QLineEdit* m_location;
    QLineEdit* m_language;
    QLabel* m_emptyNote;
    int m_sortKey = 0;
    bool m_moreThanDefault = false;
};

}  // namespace kxlib
