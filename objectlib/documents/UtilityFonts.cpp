#include "UtilityFonts.h"

#include "../Object.h"
#include "Options.h"
#include "Singletons.h"

#include <support/Dictionary.h>
#include <ui/Printer.h>
#include <ui/ToolBars.h>
#include <zkhandler.h>

#include <cmath>

namespace kxlib::Utility {

namespace {

struct FontState {
    // Whether the row's current list was built here (a new list is not).
    bool built = false;
    QString printerKey;
};

FontState& fontState()
{
    static FontState s;
    return s;
}

com::ComPtr<zkcom::IDictionary> fontList()
{
    return SingletonInstance(Singleton::FontList).as<zkcom::IDictionary>();
}

com::ComPtr<zkcom::IDictionary> currentFonts()
{
    LoadFonts();
    return fontList();
}

}  // namespace

com::ComPtr<com::IDispatch> NewFontList()
{
    fontState().built = false;
    return com::ComPtr<com::IDispatch>(make<zkcom::Dictionary>());
}

void LoadFonts()
{
    zkhandler::guard(u"Utility", u"LoadFonts", [] {
        FontState& state = fontState();
        const std::optional<ui::PrinterDevice> printer = ui::Printer::defaultPrinter();
        const QString key = printer ? printer->deviceName + printer->portName : QString();
        com::ComPtr<zkcom::IDictionary> list = fontList();
        if (printer && list && state.built && key == state.printerKey) return;

        // A new list: the row's factory makes an empty dictionary.
        CreateSingleton(Singleton::FontList);
        list = fontList();
        if (!list) zkhandler::RaiseInvalidState();
        state.built = true;
        for (const QString& name : ui::Printer::screenFonts()) list->AddReference(name);
        if (!printer || printer->fonts.isEmpty()) return;
        for (const QString& name : printer->fonts) list->AddReference(name);
        // Keep only the names that both devices offer.
        for (int32_t i = list->ItemCount() - 1; i >= 0; --i) {
            const int32_t id = list->Find(com::Variant(i));
            if (list->ReferenceCount(id) < 2) list->RemoveReference(id);
        }
        state.printerKey = key;
    });
}

QString FindFont(const QString& Preferred, const QString& Alternate)
{
    return zkhandler::guard(u"Utility", u"FindFont", [&] {
        com::ComPtr<zkcom::IDictionary> list = currentFonts();
        // The last resort before the list's first name is the desktop's
        // ordinary font, as "MS Sans Serif" is on Windows: the first name
        // alphabetically may be any font at all (a mathematics font here).
        for (const QString& name : {Preferred, Alternate, QStringLiteral("MS Sans Serif"), ui::Printer::desktopFont()})
            if (const int32_t id = list->Find(com::Variant(name))) return list->Item(id);
        const int32_t first = list->Find(com::Variant(0));
        return first ? list->Item(first) : QString();
    });
}

int32_t GetFontCount()
{
    return zkhandler::guard(u"Utility", u"GetFontCount", [] { return currentFonts()->ItemCount(); });
}

QString GetFontName(int32_t Index)
{
    return zkhandler::guard(u"Utility", u"GetFontName", [&] {
        com::ComPtr<zkcom::IDictionary> list = currentFonts();
        return list->Item(list->Find(com::Variant(Index)));
    });
}

QList<int16_t> ListFontSizes(const QString& FontName, int16_t Smallest, int16_t Largest)
{
    return zkhandler::guard(u"Utility", u"ListFontSizes", [&] {
        QList<int16_t> sizes;
        const std::optional<ui::PrinterDevice> printer = ui::Printer::defaultPrinter();
        if (!printer || !printer->renderedSize) return sizes;
        for (int32_t s = Smallest; s <= Largest; ++s)
            if (std::floor(printer->renderedSize(FontName, s) + 0.5) == s) sizes << static_cast<int16_t>(s);
        return sizes;
    });
}

bool PrinterWorking()
{
    return zkhandler::guard(u"Utility", u"PrinterWorking",
                            [] { return ui::Printer::defaultPrinter().has_value(); });
}

void UpdateToolbars(ui::ToolBars* ToolBars)
{
    zkhandler::guard(u"Utility", u"UpdateToolbars", [&] {
        if (!ToolBars) zkhandler::RaiseInvalidArgument(QStringLiteral("ToolBars"), com::Variant::nothing());
        com::ComPtr<_Options> options = CurrentOptions();
        const bool showBars = options->ShowToolBars();
        const bool showTips = options->ShowToolTips();
        if (ToolBars->showTips() != showTips) ToolBars->setShowTips(showTips);
        if (QToolBar* standard = ToolBars->toolBar(QStringLiteral("Standard")))
            if (standard->isHidden() == showBars) standard->setVisible(showBars);
    });
}

}  // namespace kxlib::Utility
