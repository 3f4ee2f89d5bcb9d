#pragma once
// ImageCombo: a drop-down list whose items carry a key, a text and a
// picture key into an image list, over QComboBox.
//  - Keys are compared exactly; AddItem raises com::Error 35602 for a key
//    already present.
//  - Click is raised whenever the selected item changes, by the user or by
//    setSelectedKey (as the platform's combo raises it for code).
// Failure: setSelectedKey with an unknown key selects nothing (-1).
// Concurrency: user-interface thread only.

#include "ImageList.h"
#include "UiGlobal.h"

#include <QComboBox>
#include <QPointer>

namespace ui {


class KXUI_API ImageCombo : public QComboBox {
    Q_OBJECT
public:
    explicit ImageCombo(QWidget* parent = nullptr);
    ~ImageCombo() override;

    void setImageList(ImageList* images);
    ImageList* imageList() const { return m_images; }

    void ClearItems();
    void AddItem(const QString& key, const QString& text, const QString& imageKey = QString());
    int ItemCount() const { return count(); }
    QString KeyAt(int index) const;  // 0-based
    // The key of the selected item; empty when none is selected.
    QString SelectedKey() const;
    void setSelectedKey(const QString& key);

signals:
    void Click();

private:
    void refreshIcons();
    QPointer<ImageList> m_images;
};

}  // namespace ui
