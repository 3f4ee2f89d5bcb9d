// The wizard graphic, the folder-name dialog.

#include "ControlsTestSupport.h"

#include <controls/FolderNameDialog.h>
#include <controls/WizardGraphic.h>

#include <ui/MessageBox.h>
#include <ui/Metrics.h>

#include <QLabel>

using namespace kxlib;

namespace {

class Wizard : public kxtest::ControlTest {
protected:
    WizardGraphic* graphic(QSize size = {150, 169})
    {
        window = std::make_unique<QWidget>();
        auto* g = new WizardGraphic(window.get());
        g->resize(size);
        window->show();
        return g;
    }
    static QImage square(int side, QColor colour = Qt::blue)
    {
        QImage img(side, side, QImage::Format_RGB32);
        img.fill(colour);
        return img;
    }
    static QRgb at(WizardGraphic* g, int x, int y) { return g->surface().pixel(x, y) | 0xFF000000u; }
    std::unique_ptr<QWidget> window;
};

TEST_F(Wizard, LayoutByWhatIsShown)
{
    WizardGraphic* g = graphic({150, 169});
    // Neither: only the etched frame.
    g->Refresh();
    EXPECT_TRUE(g->captionLabel()->isHidden());
    EXPECT_EQ(at(g, 0, 0), ui::sysColor(ui::COLOR_BTNSHADOW).rgb());
    EXPECT_EQ(at(g, 1, 1), ui::sysColor(ui::COLOR_BTNHIGHLIGHT).rgb());
    EXPECT_EQ(at(g, 149, 168), ui::sysColor(ui::COLOR_BTNHIGHLIGHT).rgb());
    EXPECT_EQ(at(g, 148, 167), ui::sysColor(ui::COLOR_BTNSHADOW).rgb());

    // Caption only: inside the 8-pixel margins.
    g->setCaption(QStringLiteral("Create a new search without using a wizard."));
    EXPECT_FALSE(g->captionLabel()->isHidden());
    EXPECT_EQ(g->captionLabel()->geometry(), QRect(8, 8, 134, 153));

    // Both: picture centred in the upper half, caption in the lower.
    g->setPicture(square(32));
    EXPECT_EQ(at(g, (150 - 32) / 2, (169 / 2 - 32) / 2), qRgb(0, 0, 255));
    EXPECT_EQ(g->captionLabel()->geometry(), QRect(8, 169 / 2 + 8, 134, 169 / 2 - 16));
    kxtest::shot(g->grab().toImage(), QStringLiteral("wizard-both"));

    // Picture only: centred in the whole control; the label hides at once.
    g->setCaption(QString());
    EXPECT_TRUE(g->captionLabel()->isHidden());
    EXPECT_EQ(at(g, (150 - 32) / 2, (169 - 32) / 2), qRgb(0, 0, 255));
    EXPECT_NE(at(g, (150 - 32) / 2, (169 / 2 - 32) / 2), qRgb(0, 0, 255));
}

TEST_F(Wizard, ATallPictureStartsAtTheTopAndSmallSizesNeverGoNegative)
{
    WizardGraphic* g = graphic({150, 100});
    g->setCaption(QStringLiteral("x"));
    g->setPicture(square(96, Qt::red));
    EXPECT_EQ(at(g, 30, 0), qRgb(255, 0, 0));
    EXPECT_EQ(at(g, 30, 95), qRgb(255, 0, 0));
    g->resize(10, 20);
    EXPECT_EQ(g->captionLabel()->width(), 0);
    EXPECT_EQ(g->captionLabel()->height(), 0);
}

TEST_F(Wizard, TheMaskColourIsTransparentAndOnlyChangedValuesArePersisted)
{
    WizardGraphic* g = graphic();
    g->setObjectName(QStringLiteral("WizardGraphic1"));
    g->InitNew();
    EXPECT_EQ(g->Caption(), QStringLiteral("WizardGraphic1"));
    g->setCaption(QString());
    EXPECT_TRUE(g->Save().names().isEmpty());
    g->setMaskColor(16711935);
    g->setUseMaskColor(true);
    g->setPicture(square(96, QColor(255, 0, 255)));
    EXPECT_EQ(at(g, 75, 84), ui::sysColor(ui::COLOR_BTNFACE).rgb());
    EXPECT_EQ(g->Save().names(),
              (QStringList{QStringLiteral("maskcolor"), QStringLiteral("picture"), QStringLiteral("usemaskcolor")}));
}

TEST_F(Wizard, TheFolderDialogReturnsAPathOrLeavesItAlone)
{
    FolderNameDialog dialog;
    EXPECT_EQ(dialog.Flags(), 65);
    dialog.setTitle(QStringLiteral("Where is the new Kestrix data store?"));
    const struct {
        int result;
        QString answer;
        bool chosen;
        QString path;
    } cases[] = {
        {ui::vbOK, QStringLiteral("/data/store"), true, QStringLiteral("/data/store")},
        {ui::vbOK, QStringLiteral("/data/st") + QChar(0) + QStringLiteral("   "), true, QStringLiteral("/data/st")},
        {ui::vbCancel, QStringLiteral("/ignored"), false, QStringLiteral("before")},
        {ui::vbOK, QString(), false, QStringLiteral("before")},  // no path: a cancel
    };
    for (const auto& c : cases) {
        ui::ModalQuestion seen;
        ui::ModalBroker::Scoped answer([&](const ui::ModalQuestion& q) {
            seen = q;
            ui::ModalAnswer a;
            a.result = c.result;
            a.text = c.answer;
            return a;
        });
        QString path = QStringLiteral("before");
        EXPECT_EQ(dialog.Interact(path), c.chosen);
        EXPECT_EQ(path, c.path);
        EXPECT_EQ(seen.kind, ui::ModalKind::Folder);
        EXPECT_EQ(seen.title, dialog.Title());
        EXPECT_EQ(seen.style, 65);
    }
}

}  // namespace
