#pragma once
// ImageList: small pictures under keys, shared by the controls that show
// them (tabs, list rows, combo items). A picture is kept with its mask
// colour made transparent when the mask is in use (magenta 16711935 by
// default, as bitmap resources are drawn).
//  - Keys are compared exactly; add() replaces the picture of a key
//    already present (its position stays).
//  - image()/icon() answer null for a key that is absent.
// Failure: nothing raises.
// Concurrency: user-interface thread only.
// Lifetime: a QObject; the controls that show it hold a QPointer and show
// nothing once it is gone.

#include "UiGlobal.h"

#include <QIcon>
#include <QImage>
#include <QObject>
#include <QStringList>

#include <vector>

namespace ui {

class KXUI_API ImageList : public QObject {
    Q_OBJECT
public:
    explicit ImageList(QObject* parent = nullptr);
    ~ImageList() override;

    // COLORREF order (0x00BBGGRR), as the platform's colours are given.
    uint32_t maskColor() const { return m_maskColor; }
    void setMaskColor(uint32_t colorRef) { m_maskColor = colorRef; }
    bool useMaskColor() const { return m_useMask; }
    void setUseMaskColor(bool use) { m_useMask = use; }

    // Adds (or replaces) the picture of `key`, applying the mask as set now.
    void add(const QString& key, const QImage& picture);
    bool contains(const QString& key) const;
    QImage image(const QString& key) const;  // with transparency applied
    QIcon icon(const QString& key) const;
    QStringList keys() const;
    int count() const { return int(m_items.size()); }
    void clear();

signals:
    void changed();

private:
    struct Item {
        QString key;
        QImage image;
    };
    const Item* item(const QString& key) const;

    uint32_t m_maskColor = 0xFF00FF;
    bool m_useMask = true;
    std::vector<Item> m_items;
};

// The picture with every pixel of `colorRef` (0x00BBGGRR) made transparent.
KXUI_API QImage maskedImage(const QImage& picture, uint32_t colorRef);

}  // namespace ui
