#include "Catalog.h"

#include "../Object.h"

#include <ui/Drawing.h>
#include <ui/Metrics.h>
#include <zkhandler.h>

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <cmath>

namespace kxlib {

// The picture surface inside the scroll area: shows what was printed on it.
class CatalogPage : public QWidget {
public:
    explicit CatalogPage(QWidget* parent) : QWidget(parent) {}
    QImage image;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawImage(0, 0, image);
    }
};

namespace {

const QString kBackColor = QStringLiteral("BackColor");
constexpr int32_t kWindowBackground = int32_t(0x80000005u);

int px()
{
    return int(std::nearbyint(ui::TwipsPerPixelX()));
}

int py()
{
    return int(std::nearbyint(ui::TwipsPerPixelY()));
}

}  // namespace

Catalog::Catalog(QWidget* parent) : ui::UserControl(parent)
{
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scroll->setWidgetResizable(false);
    m_page = new CatalogPage(m_scroll);
    m_scroll->setWidget(m_page);
    handle(u"UserControl_Initialize", [&] { m_items = com::ComPtr<_CatalogItems>(make<CatalogItems>().get()); });
}

Catalog::~Catalog() = default;

QWidget* Catalog::page() const
{
    return m_page;
}

const QImage& Catalog::pageImage() const
{
    return m_page->image;
}

void Catalog::handle(QStringView name, const std::function<void()>& body)
{
    auto context =
        zkhandler::CreateContext(QString::fromUtf16(kProjectName), QStringLiteral("Catalog"), name.toString(), true, true);
    zkhandler::guard(u"Catalog", name, body);
}

void Catalog::setBackColor(int32_t color)
{
    zkhandler::guard(u"Catalog", u"BackColor", [&] {
        m_backColor = color;
        PropertyChanged(kBackColor);
        UpdateForm();
    });
}

void Catalog::Refresh()
{
    zkhandler::guard(u"Catalog", u"Refresh", [&] { UpdateForm(); });
}

int Catalog::CastOff(const QString& text, const Measure& measure, const Print& print, int left, int right, int top,
                     int lineHeight)
{
    return zkhandler::guard(u"Catalog", u"CastOff", [&] {
        const int width = right - left;
        const int spaceWidth = measure(QStringLiteral(" "));
        int y = top;
        auto printLine = [&](const QString& line) {
            if (print) print(line, left, y);
            y += lineHeight;
        };
        // A word that does not fit alone: as many characters as fit, at
        // least one, a line each.
        auto breakWord = [&](QString rest) {
            while (!rest.isEmpty()) {
                qsizetype n = rest.size();
                while (n > 1 && measure(rest.left(n)) > width) --n;
                printLine(rest.left(n));
                rest = rest.mid(n);
            }
        };
        for (const QString& paragraph : text.split(QStringLiteral("\r\n"))) {
            if (paragraph.count(u' ') == paragraph.size()) {  // empty or spaces only
                y += lineHeight;
                continue;
            }
            QString line;
            int lineWidth = 0;
            const QStringList words = paragraph.split(u' ');
            for (qsizetype j = 0; j < words.size(); ++j) {
                const QString& word = words[j];
                const int wordWidth = measure(word);
                const int sep = j == 0 ? 0 : spaceWidth;
                if (lineWidth + sep + wordWidth < width) {
                    if (j > 0) line += u' ';
                    line += word;
                    lineWidth += sep + wordWidth;
                } else if (!line.isEmpty()) {
                    printLine(line);
                    if (wordWidth < width) {
                        line = word;
                        lineWidth = wordWidth;
                    } else {
                        // Too wide even alone: broken as a first word would be.
                        breakWord(word);
                        line.clear();
                        lineWidth = 0;
                    }
                } else {
                    breakWord(word);
                    line.clear();
                    lineWidth = 0;
                }
            }
            if (lineWidth > 0) printLine(line);
        }
        return y;
    });
}

void Catalog::UpdateForm()
{
    zkhandler::guard(u"Catalog", u"UpdateForm", [&] {
        const int PX = px(), PY = py();
        const int sb = ui::GetSystemMetrics(ui::SM_CXVSCROLL) * PX;
        const QColor back = ui::TranslateColor(uint32_t(m_backColor));
        QPalette pal = m_scroll->palette();
        pal.setColor(QPalette::Window, back);
        m_scroll->setPalette(pal);
        m_scroll->setAutoFillBackground(true);
        m_scroll->viewport()->setPalette(pal);
        m_scroll->viewport()->setAutoFillBackground(true);
        m_scroll->setGeometry(0, 0, width(), height());

        const int scrollWidthTwips = int(std::lround(width() * ui::TwipsPerPixelX()));
        const int pageWidthTwips = std::max(0, scrollWidthTwips - sb - 2 * PX);
        const int pageWidthPx = int(std::lround(pageWidthTwips / ui::TwipsPerPixelX()));

        QFont normal = m_page->font();
        normal.setBold(false);
        QFont bold = normal;
        bold.setBold(true);
        auto twips = [&](const QFont& f, const QString& t) {
            return int(std::nearbyint(ui::textWidth(f, t) * ui::TwipsPerPixelX()));
        };
        const int lineHeight = int(std::nearbyint(ui::textHeight(normal) * ui::TwipsPerPixelY()));
        const int left = int(std::nearbyint(3 * ui::TwipsPerPixelX()));
        const int right = int(std::nearbyint(pageWidthTwips - 3.0 * PX));
        int y = 3 * PY;

        struct Line {
            QString text;
            int x, y;
        };
        std::vector<Line> lines;
        const int count = m_items->Count();
        for (int i = 0; i < count; ++i) {
            if (size_t(i) >= m_panels.size()) {
                auto* panel = new QLabel(m_page);
                panel->setTextFormat(Qt::PlainText);
                panel->installEventFilter(this);
                panel->setProperty("catalogIndex", i);
                m_panels.push_back(panel);
            }
            com::ComPtr<_CatalogItem> item = m_items->Item(com::Variant(i));
            const bool available = item->IsAvailable();
            QLabel* panel = m_panels[size_t(i)];
            QFont f = bold;
            f.setUnderline(available);
            panel->setFont(f);
            const int w = twips(bold, item->Title()) + 2 * PX;
            const int h = int(std::nearbyint(ui::textHeight(bold) * ui::TwipsPerPixelY())) + 4 * PY;
            panel->setGeometry(int(std::lround(left / ui::TwipsPerPixelX())), int(std::lround(y / ui::TwipsPerPixelY())),
                               int(std::lround(w / ui::TwipsPerPixelX())), int(std::lround(h / ui::TwipsPerPixelY())));
            panel->setText(item->Title());
            panel->setCursor(available ? Qt::PointingHandCursor : Qt::ArrowCursor);
            QPalette pp = panel->palette();
            pp.setColor(QPalette::WindowText, available ? QColor(0, 0, 255) : QColor(0, 0, 0));
            pp.setColor(QPalette::Window, back);
            panel->setPalette(pp);
            panel->setAutoFillBackground(true);
            panel->show();
            y += lineHeight + 2 * PY;
            y = CastOff(
                item->Description(), [&](const QString& t) { return twips(normal, t); },
                [&](const QString& line, int x, int at) { lines.push_back({line, x, at}); }, left, right, y,
                lineHeight);
            y += lineHeight;
        }
        for (size_t i = size_t(count); i < m_panels.size(); ++i) m_panels[i]->hide();

        // The page is as tall as what it shows (and at least the visible area).
        const int heightPx = std::max(int(std::lround(y / ui::TwipsPerPixelY())), m_scroll->viewport()->height());
        QImage image(std::max(1, pageWidthPx), std::max(1, heightPx), QImage::Format_RGB32);
        image.fill(back);
        {
            QPainter p(&image);
            p.setFont(normal);
            for (const Line& l : lines)
                ui::TextOut(p, int(std::lround(l.x / ui::TwipsPerPixelX())), int(std::lround(l.y / ui::TwipsPerPixelY())),
                            l.text, QColor(0, 0, 0));
        }
        m_page->image = image;
        m_page->setGeometry(0, 0, image.width(), image.height());
        m_page->setProperty("contentHeightTwips", y);
        m_page->update();
    });
}

void Catalog::panelClicked(int index)
{
    handle(u"SSPanel_Click", [&] {
        if (index >= m_items->Count()) return;
        com::ComPtr<_CatalogItem> item = m_items->Item(com::Variant(index));
        if (item->IsAvailable()) emit ItemSelected(item.get());
    });
}

bool Catalog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        auto* panel = qobject_cast<QLabel*>(watched);
        if (panel && me->button() == Qt::LeftButton && panel->rect().contains(me->position().toPoint())) {
            panelClicked(panel->property("catalogIndex").toInt());
            return true;
        }
    }
    return ui::UserControl::eventFilter(watched, event);
}

void Catalog::InitProperties()
{
    handle(u"UserControl_InitProperties", [&] { setBackColor(kWindowBackground); });
}

void Catalog::ReadProperties(const ui::PropertyBag& bag)
{
    handle(u"UserControl_ReadProperties", [&] { m_backColor = com::vb::CLng(bag.ReadProperty(kBackColor)); });
}

void Catalog::WriteProperties(ui::PropertyBag& bag)
{
    handle(u"UserControl_WriteProperties", [&] { bag.WriteProperty(kBackColor, int(m_backColor)); });
}

void Catalog::resizeEvent(QResizeEvent*)
{
    handle(u"UserControl_Resize", [&] { UpdateForm(); });
}

void Catalog::showEvent(QShowEvent*)
{
    handle(u"UserControl_Show", [&] { UpdateForm(); });
}

}  // namespace kxlib
