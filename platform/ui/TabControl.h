#pragma once
// TabControl: tabs, each with a panel of its own, over QTabWidget.
//  - A tab has a key (compared exactly), a caption, a picture key into the
//    control's image list (shown left of the caption) and a tag.
//  - Tabs count from 1 in their order. SelectTab() makes a tab current and
//    raises TabClick(index) even when it is current already; a click by the
//    user on another tab raises it as well.
//  - ClientWidth/ClientHeight: the panel area inside the tabs, in twips.
//  - MouseDown/MouseUp(button, shift, x, y) in twips, on the tab strip.
// Failure: Item()/SelectTab() raise com::Error 35601 for an unknown key and
// 9 for an index out of range; AddTab raises 35602 for a key already used.
// Concurrency: user-interface thread only.
// Lifetime: a widget; the panels are its children.

#include "ImageList.h"
#include "UiGlobal.h"

#include <QPointer>
#include <QTabWidget>

#include <vector>

namespace ui {


class KXUI_API TabControl : public QTabWidget {
    Q_OBJECT
public:
    explicit TabControl(QWidget* parent = nullptr);
    ~TabControl() override;

    // Adds a tab at the end and answers its panel.
    QWidget* AddTab(const QString& key, const QString& caption, const QString& pictureKey = QString(),
                    int tag = 0);
    int TabCount() const { return count(); }
    int IndexOf(const QString& key) const;  // 1-based; 0 when absent
    QString Key(int index) const;
    QString Caption(int index) const;
    void SetCaption(int index, const QString& caption);
    QString PictureKey(int index) const;
    void SetPictureKey(int index, const QString& pictureKey);
    int Tag(int index) const;
    void SetTag(int index, int tag);
    QWidget* Panel(int index) const;

    // The current tab (1-based; 0 when there is none).
    int SelectedTab() const { return currentIndex() + 1; }
    QString SelectedKey() const;
    void SelectTab(int index);
    void SelectTab(const QString& key);

    void setImageList(ImageList* images);
    ImageList* imageList() const { return m_images; }

    double ClientWidth() const;
    double ClientHeight() const;

signals:
    void TabClick(int index);
    void MouseDown(int button, int shift, float x, float y);
    void MouseUp(int button, int shift, float x, float y);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Tab {
        QString key;
        QString pictureKey;
        int tag = 0;
    };
    int checked(int index) const;
    void refreshIcons();

    std::vector<Tab> m_tabs;
    QPointer<ImageList> m_images;
    bool m_selecting = false;
};

}  // namespace ui
