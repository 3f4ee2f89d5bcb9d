#pragma once
// RecordIndex: a one-line record navigator: a name, First and Previous
// buttons, a box with the current record number, Next and Last buttons and
// "of <count>". It holds no records: the host is told through MoveEvent
// which record the user asked for (it may cancel) and sets ItemNo itself
// when it has moved.
//
// Buttons ask for 1, ItemNo-1, ItemNo+1 and ItemCount, clamped to
// 1..ItemCount (1 when the count is below 1); an uncancelled button move
// stores the number. Enter in the box (only while ItemCount > 0) reads the
// number VB's Val reads at the start of the text, rounds it to a whole
// number (halves to even); a number outside 32 bits beeps and empties the
// box; a number outside 1..ItemCount is clamped and written into the box;
// then MoveEvent. Enter is always consumed. ItemNo 0 shows an empty box.
// With ItemCount 0 every child is hidden and the surface blank.
//
// Persisted: ItemName (default "Record"). Loading a saved instance sets
// ItemCount 1000000 and ItemNo 1. User-interface thread only.

#include <Kxlib.h>

#include <ui/UserControl.h>

#include <functional>

class QLabel;
class QLineEdit;

namespace kxlib {

class CommandButton;

class KXLIB_API RecordIndex : public ui::UserControl {
    Q_OBJECT
public:
    explicit RecordIndex(QWidget* parent = nullptr);
    ~RecordIndex() override;

    QString ItemName() const { return m_itemName; }
    void setItemName(const QString& name);
    int32_t ItemCount() const { return m_itemCount; }
    void setItemCount(int32_t count);
    int32_t ItemNo() const { return m_itemNo; }
    void setItemNo(int32_t number);
    bool Enabled() const { return m_enabled; }
    void setEnabledFlag(bool enabled);
    void SetFocus();

    // VB's Val: the number at the start of the text (blanks, tabs and line
    // feeds ignored; &H and &O integers); 0 when there is none.
    static double Val(const QString& text);
    // The slot of the workspace's service root that holds the sound of a
    // refused number (a test's own; empty: the system's beep).
    struct BeeperSlot {
        using Value = std::function<void()>;
    };

    QLineEdit* numberBox() const { return m_number; }
    QLabel* nameLabel() const { return m_name; }
    QLabel* countLabel() const { return m_count; }
    CommandButton* button(int i) const { return m_buttons[i]; }  // first, previous, next, last

signals:
    // The user asked for record ItemNo; setting *Cancel refuses the move.
    void MoveEvent(int32_t ItemNo, bool* Cancel);

protected:
    void InitProperties() override;
    void ReadProperties(const ui::PropertyBag& bag) override;
    void WriteProperties(ui::PropertyBag& bag) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Update();
    void Layout();
    void Repaint();
    void RequestMove(int32_t n);
    bool TypedNumber();  // true: the key is consumed

    QLabel* m_name;
    QLineEdit* m_number;
    QLabel* m_count;
    CommandButton* m_buttons[4];
    QString m_itemName = QStringLiteral("Record");
    int32_t m_itemCount = 0;
    int32_t m_itemNo = 0;
    bool m_enabled = false;
};

}  // namespace kxlib
