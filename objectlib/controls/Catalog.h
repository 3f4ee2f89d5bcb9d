#pragma once
// Catalog (kxlib.Catalog): a vertically scrolling list of items, each a
// title over its word-wrapped description, like a page of links. The title
// of an available item is blue, bold and underlined with a pointing hand;
// of another black and bold. Clicking an available title raises
// ItemSelected. The host fills Items() and calls Refresh().
//
// Titles and descriptions are plain text. The page is as tall as its
// content. A word too wide for the column is broken into pieces of as many
// characters as fit, also after other words on the line. Layout lengths are
// twips; the page draws in pixels.
// Persisted: BackColor (an OLE colour, always written, read without
// default). UI thread only.

#include <Kxlib.h>
#include "CatalogItems.h"

#include <ui/UserControl.h>

#include <QImage>
#include <QPointer>
#include <vector>

class QLabel;
class QPainter;
class QScrollArea;

namespace kxlib {

class CatalogPage;

class KXLIB_API Catalog : public ui::UserControl {
    Q_OBJECT
    Q_PROPERTY(int BackColor READ BackColor WRITE setBackColor)
public:
    explicit Catalog(QWidget* parent = nullptr);
    ~Catalog() override;

    int32_t BackColor() const { return m_backColor; }
    void setBackColor(int32_t color);
    com::ComPtr<_CatalogItems> Items() const { return m_items; }
    void Refresh();

    // Prints `text` word-wrapped into the column from `left` to `right`
    // (twips), lines `lineHeight` apart from `top`; returns the top of the
    // line after the last. `measure` gives a text's width in twips, `print`
    // puts a line at (left, y). Without `print` it only measures.
    using Measure = std::function<int(const QString&)>;
    using Print = std::function<void(const QString& line, int left, int y)>;
    static int CastOff(const QString& text, const Measure& measure, const Print& print, int left, int right, int top,
                       int lineHeight);

    // The constituents, for the window and tests.
    QScrollArea* scrollArea() const { return m_scroll; }
    QWidget* page() const;
    const QImage& pageImage() const;
    const std::vector<QLabel*>& panels() const { return m_panels; }

signals:
    void ItemSelected(kxlib::_CatalogItem* Item);

protected:
    void InitProperties() override;
    void ReadProperties(const ui::PropertyBag& bag) override;
    void WriteProperties(ui::PropertyBag& bag) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void handle(QStringView name, const std::function<void()>& body);
    void UpdateForm();
    void panelClicked(int index);

    int32_t m_backColor = 0;
    com::ComPtr<_CatalogItems> m_items;
    QScrollArea* m_scroll;
    CatalogPage* m_page;
    std::vector<QLabel*> m_panels;
};

}  // namespace kxlib
