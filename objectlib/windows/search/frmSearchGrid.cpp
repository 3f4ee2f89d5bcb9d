// frmSearch: the results grid (reading and writing rows, the current cell,
// re-reading, sorting, fitting the columns), the row buffer and the cell
// editor, and the grid's keys and mouse.
#include "frmSearch.h"


#include "../../controls/KeyCodes.h"
#include "../../controls/RecordIndex.h"
#include "../../controls/TextHighlighter.h"
#include "../../documents/Options.h"
#include "../../documents/UtilityFonts.h"
#include "../../errors/Utility.h"
#include "../../interfaces/SchemaInterfaces.h"

#include <MousePtr.h>
#include <ui/RichTextBox.h>
#include <com/VbErrors.h>
#include <ui/Cursor.h>
#include <ui/MessageBox.h>
#include <ui/Metrics.h>
#include <ui/Toolkit.h>
#include <ui/UnboundGrid.h>
#include <zkhandler.h>

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>

#include <cmath>

namespace kxlib {

namespace {

constexpr int32_t kBadBookmark = 6149;
constexpr int kNewValueColumn = 3;

int32_t rowOf(const com::Variant& b) { return b.converted(com::VT_I4).i4Val(); }

com::ComPtr<_PropertyDefinition> definitionOf(_References* refs, int32_t row)
{
    com::ComPtr<_Property> p = refs->Property(row);
    return p ? p.as<_PropertyDefinition>() : nullptr;
}

}  // namespace

com::Variant frmSearch::currentRow() const
{
    if (!m_refs || m_refs->Count() == 0) return com::Variant::null();
    return m_grid->Bookmark();
}

QString frmSearch::cellText(int32_t row, int column, bool diagnostic)
{
    QString text, mask;
    bool setToNothing = false;
    switch (column) {
    case 0: return m_refs->SiteName(row);
    case 1: return m_refs->PropertyName(row);
    case 2: m_refs->GetValueFormatted(row, text, mask); return text;
    case 3: m_refs->GetNewValueFormatted(row, text, mask, setToNothing); return text;
    default: {
        const QString status = m_refs->StatusText(row);
        return diagnostic ? status : zkhandler::StripProgramContext(status);
    }
    }
}

void frmSearch::gridRead(ui::GridRowBuffer& buffer, const QVariant& start, int offset, int& approximate)
{
    if (!m_search || SelectedTab() != 2) {
        buffer.RowCount = 0;
        return;
    }
    const int32_t n = m_refs->Count();
    const int32_t last = n - 1;
    int32_t position = 0;
    if (!start.isValid() || start.isNull()) position = offset <= 0 ? n + offset : offset - 1;
    else position = start.toInt() + offset;
    approximate = position + 1;
    const bool diagnostic = Utility::CurrentOptions()->EnableDiagnosticMode();
    int delivered = 0;
    for (int i = 0; i < buffer.RowCount && position >= 0 && position <= last; ++i, ++position) {
        buffer.setBookmark(i, position);
        for (int c = 0; c < buffer.ColumnCount; ++c) buffer.setValue(i, c, cellText(position, c, diagnostic));
        ++delivered;
    }
    buffer.RowCount = delivered;
}

void frmSearch::gridWrite(ui::GridRowBuffer& buffer, const com::Variant& location)
{
    if (location.isNull() || location.isEmpty() || !m_isCellEditable) return;
    const int32_t row = rowOf(location);
    com::Variant value;
    if (m_rowBufferText.isEmpty()) {
        value = m_rowBufferSetToNothing ? com::Variant(QString()) : com::Variant::null();
    } else {
        auto definition = definitionOf(m_refs.get(), row);
        if (!definition) return;
        const int32_t type = definition->VarType();
        if (type == com::VT_BSTR || type == com::VT_VARIANT) {
            value = com::Variant(m_rowBufferText + m_rowBufferMask);
        } else {
            QString error;
            value = definition->StringToVariant(m_rowBufferText, error);
            if (!error.isEmpty()) {
                Utility::MessageBox(error, ui::vbOKOnly | ui::vbExclamation);
                buffer.RowCount = 0;
                return;
            }
        }
    }
    auto* list = dynamic_cast<References*>(m_refs.get());
    if (!list) zkhandler::RaiseInvalidState();
    list->SetNewValueRaw(row, value);
    UpdateForm();
    UpdateStatusBar();
}

void frmSearch::commitPendingEdit()
{
    // A typed new value reaches the result list before anything reloads it.
    if (m_grid && m_grid->DataChanged() && !m_grid->Update())
        throw com::Error(com::vbErrorHResult(380), QStringLiteral("Invalid property value"));
}

void frmSearch::SetBookmark(const com::Variant& bookmark)
{
    try {
        m_grid->setBookmark(bookmark);
    } catch (const com::Error& e) {
        if (e.number() != kBadBookmark) throw;
    }
}

void frmSearch::gridRowColChange(int lastColumn)
{
    const com::Variant b = m_grid->Bookmark();
    m_recordIndex->setItemNo(b.isNull() ? 0 : rowOf(b) + 1);
    if (lastColumn == kNewValueColumn) m_grid->Update();
    UpdateRowBuffer(true);
    UpdateCellEditor();
    if (m_grid->Col() == kNewValueColumn) {
        QStringList names;
        if (!b.isNull() && rowOf(b) < m_refs->Count())
            if (auto definition = definitionOf(m_refs.get(), rowOf(b))) {
                com::Variant values, list;
                int32_t count = 0;
                definition->GetValueList(values, list, count);
                if (count > 0 && list.isArray()) {
                    auto array = list.arrayVal();
                    for (int32_t i = 0; i < count; ++i) names << array->at({array->lbound() + i}).converted(com::VT_BSTR).bstrVal();
                }
            }
        m_grid->setValueList(kNewValueColumn, names);
    }
    UpdateForm();
    UpdateStatusBar();
}

void frmSearch::gridChange() { takeGridEdit(true); }

void frmSearch::gridComboSelect() { takeGridEdit(false); }

void frmSearch::takeGridEdit(bool typed)
{
    // The grid's own edit moves to the row buffer and the cell editor: a
    // typed text marked as changed throughout (and edited on in the cell
    // editor), a value chosen from the list plain.
    if (!m_isCellEditable) {
        QApplication::beep();
        m_grid->CancelEdit();
        return;
    }
    m_rowBufferText = m_grid->CellText();
    m_rowBufferMask = QString(m_rowBufferText.size(), typed ? QLatin1Char('*') : QLatin1Char(' '));
    m_rowBufferSetToNothing = false;
    UpdateCellEditor();
    if (typed) {
        m_cellEditor->box()->setFocus();
        m_cellEditor->setSelStart(1);
    }
    m_grid->setCellText(m_cellEditor->Text());
}

void frmSearch::UpdateRowBuffer(bool force)
{
    const com::Variant b = m_grid->Bookmark();
    if (!b.isNull()) {
        const bool changed = m_rowBufferBookmark.isNull() || rowOf(m_rowBufferBookmark) != rowOf(b);
        if ((force || changed) && rowOf(b) < m_refs->Count())
            m_refs->GetNewValueFormatted(rowOf(b), m_rowBufferText, m_rowBufferMask, m_rowBufferSetToNothing);
    }
    m_rowBufferBookmark = b;
}

void frmSearch::UpdateCellEditor()
{
    bool locked = true;
    QString text, mask;
    const com::Variant b = m_grid->Bookmark();
    const int32_t n = m_refs ? m_refs->Count() : 0;
    int32_t row = -1;
    if (m_refs && n > 0 && !b.isNull()) {
        row = rowOf(b);
        bool setToNothing = false;
        if (row < n) switch (m_grid->Col()) {
            case 0: text = m_refs->SiteName(row); break;
            case 1: text = m_refs->PropertyName(row); break;
            case 2: m_refs->GetValueFormatted(row, text, mask); break;
            case 3: {
                text = m_rowBufferText;
                mask = m_rowBufferMask;
                const ReferenceStatusConstants status = m_refs->Status(row);
                locked = !(m_search->IsUpdatable() &&
                           (status == kxReferenceStatusUnmodified || status == kxReferenceStatusPending));
                break;
            }
            default: text = m_refs->StatusText(row); break;
            }
        Q_UNUSED(setToNothing);
    }
    if (!text.isEmpty()) m_cellEditor->Load(text, mask, row >= 0 && m_refs->VarType(row) == com::VT_BSTR, true);
    else m_cellEditor->Load(QString(), QString(), false, true);
    if (m_cellEditor->Locked() != locked) m_cellEditor->setLocked(locked);
}

void frmSearch::cellEditorChange()
{
    m_rowBufferText = m_cellEditor->Text();
    m_rowBufferMask = m_cellEditor->Mask();
    m_rowBufferSetToNothing = false;
    m_grid->setCellText(m_cellEditor->Text());
}

void frmSearch::cellEditorKeyDown(int* keyCode, int* shift)
{
    if (*shift != 0) return;
    switch (*keyCode) {
    case keys::vbKeyReturn:
        // The edit is the row's new value now; the next row becomes current.
        m_grid->setFocus();
        m_grid->Update();
        MoveNext();
        break;
    case keys::vbKeyEscape:
        UpdateRowBuffer(true);
        m_grid->CancelEdit();
        m_grid->setFocus();
        UpdateCellEditor();
        break;
    case keys::vbKeyF2: Edit(); break;
    case keys::vbKeyF2 + 3: m_recordIndex->SetFocus(); break;  // F5
    default: return;
    }
    *keyCode = 0;
}

void frmSearch::setGridRequery(bool)
{
    const com::Variant first = m_grid->FirstRow();
    const com::Variant current = m_grid->Bookmark();
    // The list keeps the current row's reference where the rebuild moves it.
    m_refs->putBookmark(current);
    m_grid->ReBind();
    const int32_t n = m_refs->Count();
    const com::Variant tracked = m_refs->Bookmark();
    m_grid->setApproximateCount(n);
    if (!first.isNull() && !current.isNull() && !tracked.isNull())
        m_grid->setFirstRow(com::Variant::i4(std::max(0, rowOf(tracked) - (rowOf(current) - rowOf(first)))));
    else if (!first.isNull())
        m_grid->setFirstRow(first);
    SetBookmark(tracked);
    UpdateRowBuffer(true);
    UpdateCellEditor();
    UpdateForm();
    UpdateStatusBar();
}

void frmSearch::RequeryReferences()
{
    zkhandler::guard(u"frmSearch", u"RequeryReferences", [&] {
        commitPendingEdit();
        setGridRequery(true);
        const int32_t n = m_refs->Count();
        m_recordIndex->setItemCount(n);
        if (!m_search->IsUpdatable() || n == 0) {
            m_cellEditor->Load(QString(), QString(), false, false);
            m_cellEditor->setLocked(true);
        }
    });
}

void frmSearch::Sort(bool descending)
{
    zkhandler::guard(u"frmSearch", u"Sort", [&] {
        kxshared::MousePtr pointer(ui::vbHourglass);
        m_grid->setFocus();
        commitPendingEdit();
        std::vector<int32_t> keys;
        if (m_grid->SelStartCol() < 0) {
            const int col = m_grid->Col();
            keys.push_back(col >= 0 && col <= 4 ? col : kxReferenceKeySite);
        } else {
            for (int p = m_grid->SelStartCol(); p <= m_grid->SelEndCol(); ++p) keys.push_back(m_grid->ColumnAtDisplayPosition(p));
        }
        auto array = com::SafeArray::vector(com::VT_I4, 0, uint32_t(keys.size()));
        for (size_t i = 0; i < keys.size(); ++i) array->at({int32_t(i)}) = com::Variant::i4(keys[i]);
        m_refs->ClearSelection();
        m_refs->SetOrder(com::Variant::array(array), int16_t(keys.size()), descending);
        m_grid->ReBind();
        m_grid->setApproximateCount(m_refs->Count());
        m_grid->setFirstRow(com::Variant::i4(0));
        UpdateForm();
        UpdateStatusBar();
    });
}

void frmSearch::UpdateColumnAttributes()
{
    ui::Tool* group = tool(QStringLiteral("GroupLikeValues"));
    const bool down = group && group->checked();
    for (int c = 0; c < m_grid->ColumnCount(); ++c) m_grid->setMerge(c, down && m_grid->DisplayPosition(c) == 0);
}

void frmSearch::SizeColumnsToFit()
{
    zkhandler::guard(u"frmSearch", u"SizeColumnsToFit", [&] {
        if (!m_search || SelectedTab() == 1) return;
        const int firstColumn = std::max(0, m_grid->ColumnAtDisplayPosition(0));
        m_grid->setLeftColumn(firstColumn);
        const int usable = std::max(0, m_grid->viewport()->width() - m_grid->verticalScrollBar()->sizeHint().width());
        const double tpp = ui::TwipsPerPixelX();
        std::array<int, 5> widths{};
        if (m_refs->Count() == 0) {
            widths.fill(usable / 5);
        } else {
            com::ComPtr<_Options> o = Utility::CurrentOptions();
            const QFont gridFont(installedFont(o->GridFontName()), o->GridFontSize());
            m_windowFont = gridFont;
            const QFontMetrics metrics(gridFont);
            std::array<int, 5> least{}, wanted{};
            const QStringList captions = {QStringLiteral("Site"), QStringLiteral("Property"), QStringLiteral("Value"),
                                          QStringLiteral("New Value"), QStringLiteral("Status")};
            for (int c = 0; c < 5; ++c) least[c] = wanted[c] = metrics.horizontalAdvance(captions[c]) + 16;
            // A pending status is drawn bold, and measured so.
            QFont boldFont(gridFont);
            boldFont.setBold(true);
            const QFontMetrics boldMetrics(boldFont);
            const bool diagnostic = o->EnableDiagnosticMode();
            for (int i = 0; i < m_grid->VisibleRows(); ++i) {
                const com::Variant b = m_grid->RowBookmark(i);
                if (b.isNull()) break;
                for (int c = 0; c < 5; ++c) {
                    QString text = cellText(rowOf(b), c, diagnostic);
                    if (const qsizetype br = text.indexOf(QStringLiteral("\r\n")); br >= 0) text = text.left(br);
                    const int width = (c == 4 ? boldMetrics : metrics).horizontalAdvance(text) + 8;
                    wanted[c] = std::max(wanted[c], std::min(usable, width));
                }
            }
            // No column gives up room below a dozen letters of the grid font
            // (or below what it wants, when that is less): a narrower column
            // cannot be read. What the grid still lacks then, it scrolls.
            const int readable = 12 * metrics.averageCharWidth();
            for (int c = 0; c < 5; ++c) least[c] = std::max(least[c], std::min(wanted[c], readable));
            // The status a row will show after Save or Undo is as whole as
            // the one it shows now (a pending status is bold), and the new
            // value keeps as much room as the value it replaces.
            for (const QString& word : {QStringLiteral("Read-only"), QStringLiteral("Unmodified"),
                                        QStringLiteral("Pending"), QStringLiteral("Completed"),
                                        QStringLiteral("Excluded")})
                least[4] = std::max(least[4], std::min(usable, boldMetrics.horizontalAdvance(word) + 8));
            wanted[4] = std::max(wanted[4], least[4]);
            least[3] = std::max(least[3], least[2]);
            int s = usable;
            for (int w : wanted) s -= w;
            widths = wanted;
            if (s >= 0) {
                for (int& w : widths) w += s / 5;
            } else {
                int excess = -s;
                // The long texts (site and value) give up room first.
                for (int c : {0, 2, 1, 3, 4}) {
                    const int give = std::min(excess, widths[c] - least[c]);
                    widths[c] -= give;
                    excess -= give;
                }
            }
        }
        for (int c = 0; c < 5; ++c) {
            m_columnWidths[c] = int32_t(std::lround(widths[c] * tpp));
            if (widths[c] >= 0) m_grid->setColumnWidth(c, widths[c]);
        }
        try {
            UpdateForm();
            UpdateStatusBar();
        } catch (const com::Error&) {
        }
    });
}

// ---- keys and mouse ---------------------------------------------------------

void frmSearch::gridKeyDown(int* keyCode, int* shiftState)
{
    UpdateRowBuffer(false);
    const int key = *keyCode, shift = *shiftState;
    const com::Variant b = currentRow();
    const bool has = !b.isNull();
    const int32_t current = has ? rowOf(b) : -1;
    const int32_t n = m_refs->Count();
    auto consume = [&] { *keyCode = 0; };
    switch (key) {
    case keys::vbKeyDown:
        if (!has || current >= n - 1) return;
        if (shift == 0) {
            m_selectionAnchor = -1;
            ClearSelection();
        } else if (shift == keys::vbShiftMask) {
            if (m_selectionAnchor < 0) {
                AnchorSelection(current);
                UpdateStatusBar();
            } else {
                ShiftExtendSelection(current + 1);
                SetBookmark(com::Variant::i4(current + 1));
            }
            consume();
        }
        return;
    case keys::vbKeyUp:
        if (!has || current <= 0) return;
        if (shift == 0) {
            m_selectionAnchor = -1;
            ClearSelection();
        } else if (shift == keys::vbShiftMask) {
            if (m_selectionAnchor < 0) {
                AnchorSelection(current);
                UpdateStatusBar();
                consume();
            } else {
                ShiftExtendSelection(current - 1);
            }
        }
        return;
    case 33:
    case 34:
        if (shift == 0 || shift == keys::vbShiftMask) {
            ClearSelection();
            m_selectionAnchor = -1;
        }
        return;
    case keys::vbKeyReturn:
        if (shift == 0 && has && current < n - 1) {
            m_selectionAnchor = -1;
            SetBookmark(com::Variant::i4(current + 1));
            consume();
        } else if (shift == keys::vbShiftMask) {
            m_grid->Update();
            consume();
        }
        return;
    case keys::vbKeyEscape:
        UpdateRowBuffer(true);
        UpdateCellEditor();
        m_grid->CancelEdit();
        consume();
        return;
    case 16:
    case 17:
        return;
    case 32:
        if (shift == keys::vbShiftMask) {
            if (!has) QApplication::beep();
            else AnchorSelection(current);
            consume();
        } else if ((shift & (keys::vbCtrlMask | keys::vbAltMask)) == (keys::vbCtrlMask | keys::vbAltMask)) {
            if (m_cellEditor->Locked() || !has) {
                QApplication::beep();
            } else {
                com::Variant value;
                m_refs->GetValueRaw(current, value);
                if (value.vt() == com::VT_BSTR) {
                    const QString raw = value.bstrVal();
                    m_rowBufferText = raw.left(raw.size() / 2);
                    m_rowBufferMask = raw.mid(raw.size() / 2);
                } else {
                    auto definition = definitionOf(m_refs.get(), current);
                    m_rowBufferText = definition ? definition->VariantToString(value) : com::vb::CStr(value);
                    m_rowBufferMask.clear();
                }
                m_rowBufferSetToNothing = false;
                UpdateCellEditor();
                m_grid->setCellText(m_rowBufferText);
            }
            consume();
        } else {
            m_selectionAnchor = -1;
        }
        return;
    case 36:
    case 35:
        if (shift == keys::vbCtrlMask) {
            key == 36 ? MoveFirst() : MoveLast();
            consume();
        } else if (shift == (keys::vbCtrlMask | keys::vbShiftMask)) {
            ShiftExtendSelection(key == 36 ? 0 : n - 1);
            key == 36 ? MoveFirst() : MoveLast();
            consume();
        }
        return;
    case keys::vbKeyF2:
        if (shift == 0) {
            Edit();
            consume();
        }
        return;
    case keys::vbKeyF2 + 3:
        if (shift == 0) {
            m_recordIndex->SetFocus();
            consume();
        }
        return;
    case 222:
        if (shift != keys::vbCtrlMask) return;
        if (m_cellEditor->Locked() || !has || current == 0) {
            QApplication::beep();
        } else {
            m_refs->GetNewValueFormatted(current - 1, m_rowBufferText, m_rowBufferMask, m_rowBufferSetToNothing);
            com::Variant previous;
            m_refs->GetNewValueRaw(current - 1, previous);
            m_rowBufferSetToNothing = previous.vt() == com::VT_BSTR && previous.bstrVal().isEmpty();
            m_grid->setCellText(m_rowBufferText);
            UpdateCellEditor();
        }
        consume();
        return;
    case 46:
        return;
    default:
        m_selectionAnchor = -1;
        return;
    }
}

void frmSearch::gridMouseDown(int* button, int shift, int x, int y)
{
    const int row = m_grid->RowContaining(y);
    if (*button == 2) {
        if (row >= 0 && m_grid->ColContaining(x) >= 0) {
            const com::Variant first = m_grid->FirstRow();
            if (!first.isNull()) SetBookmark(com::Variant::i4(rowOf(first) + row));
            m_grid->setCol(m_grid->ColContaining(x));
        }
        *button = 0;
        return;
    }
    if (*button != 1) return;
    if (!m_grid->hasFocus()) m_grid->setFocus();
    // x is measured from the cells' left edge; the record selectors lie left of it.
    const bool inSelector = x < 0;
    m_pressedInRecordSelector = row >= 0 && inSelector;
    if (row < 0) return;
    m_grid->ClearSelCols();
    const com::Variant b = m_grid->RowBookmark(row);
    if (inSelector && !b.isNull()) {
        if (shift == 0) AnchorSelection(rowOf(b));
        else if (shift == keys::vbShiftMask) ShiftExtendSelection(rowOf(b));
        else if (shift == keys::vbCtrlMask) CtrlExtendSelection(rowOf(b));
        *button = 0;
    } else {
        m_selectionAnchor = -1;
        ClearSelection();
        UpdateForm();
        UpdateStatusBar();
    }
    UpdateRowBuffer(false);
}

void frmSearch::gridMouseMove(int button, int, int, int y)
{
    if (button != 1 || m_selectionAnchor < 0) return;
    const int row = m_grid->RowContaining(y);
    if (row < 0) return;
    const com::Variant b = m_grid->RowBookmark(row);
    if (b.isNull()) return;
    ShiftExtendSelection(rowOf(b));
    UpdateStatusBar();
}

void frmSearch::gridMouseUp(int* button, int shift, int x, int y)
{
    if (*button == 2 && shift == 0) {
        if (!m_grid->hasFocus()) m_grid->setFocus();
        showPopup({QStringLiteral("Cut"), QStringLiteral("Copy"), QStringLiteral("Paste"), QStringLiteral("Delete"),
                   QStringLiteral("SetToNothing"), QStringLiteral("|"), QStringLiteral("Include"), QStringLiteral("Exclude"),
                   QStringLiteral("ShowExcluded"), QStringLiteral("|"), QStringLiteral("SelectRecord"),
                   QStringLiteral("SelectAllRecords")},
                  QCursor::pos());
        *button = 0;
        return;
    }
    const int row = m_grid->RowContaining(y);
    m_pressedInRecordSelector = row >= 0 && x < 0;
    if (m_selectionAnchor < 0) {
        if (m_pressedInRecordSelector) *button = 0;
        return;
    }
    if (row >= 0) {
        const com::Variant b = m_grid->RowBookmark(row);
        if (!b.isNull()) {
            m_selectionAnchor = m_selectionEnd = rowOf(b);
            SetBookmark(b);
            UpdateForm();
            UpdateStatusBar();
        }
    }
    *button = 0;
}

void frmSearch::gridDblClick()
{
    if (m_pressedInRecordSelector) return;
    m_cellEditor->box()->setFocus();
    m_cellEditor->setSelStart(0);
}

}  // namespace kxlib
