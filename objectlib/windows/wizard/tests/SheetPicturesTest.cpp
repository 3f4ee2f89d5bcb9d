// The property sheet on an interface, a class and a property of the
// started library, as the user sees it: titles and row counts, pictured.

#include "WizardFixture.h"

#include <controls/PropertySheet.h>
#include <controls/frmPropertySheet.h>
#include <IPropertySheet.h>

#include <ui/Window.h>

using namespace kxlib;
using namespace kxtest;
using namespace kxtest::wizard;

namespace {

class SheetPicturesTest : public WizardWindowTest {};

TEST_F(SheetPicturesTest, TheSheetShowsAnInterfaceAClassAndAProperty)
{
    QWidget client;
    client.show();
    com::ComPtr<PropertySheet> sheet = make<PropertySheet>();
    com::ComPtr<_Class> cls = kxtestInterface->Classes()->Item(com::Variant(u"TestObject"_s));
    com::ComPtr<_Property> first = cls->Properties()->Item(com::Variant(0));
    ASSERT_TRUE(cls && first);
    const struct {
        com::IUnknown* source;
        const char* picture;
        QString title;
    } cases[] = {
        {kxtestInterface.get(), "sheet-interface", u"Interface: kxtest"_s},
        {cls.get(), "sheet-class", u"Class: TestObject"_s},
        {first.get(), "sheet-property", u"Property: "_s + first->Name()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        com::ComPtr<IPropertySheet> source;
        ASSERT_EQ(c.source->QueryInterface(IPropertySheet::iid(), source.putVoid()), com::S_OK) << c.picture;
        sheet->Capture(int32_t(ui::handleOf(&client)), source);
        sheet->SelectObject(int32_t(ui::handleOf(&client)), source);
        sheet->Show(false);
        EXPECT_EQ(sheet->Title(), c.title);
        sheet->Window()->resize(360, 420);
        shot(sheet->Window()->grab().toImage(), QString::fromLatin1(c.picture));
    }
    sheet->Release(int32_t(ui::handleOf(&client)));
}

}  // namespace
