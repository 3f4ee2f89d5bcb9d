#pragma once
// What the search windows compute without a window: the quoting of a
// delimited field, the report of a save or undo run, whole seconds between
// two ticks of the wrapping millisecond counter, and the progress sink that
// forwards to a window.
//
// Failure: none of these raises. Concurrency: user-interface thread.

#include <Kxlib.h>
#include <basics/StatusIndicator.h>

#include <QImage>
#include <QString>

#include <functional>

namespace kxlib::SearchWindowTexts {

// The field enclosed in the qualifier (qualifiers inside doubled) when it
// holds the qualifier, the delimiter or a CR LF pair; else unchanged. A
// lone CR or LF causes no quoting.
KXLIB_API QString Qualify(const QString& text, QChar qualifier, QChar delimiter);

// The clipboard form of a field: Qualify with the double quote and TAB.
inline QString Quote(const QString& text) { return Qualify(text, QLatin1Char('"'), QLatin1Char('\t')); }

// The message that ends a save (undo False) or undo run, and the buttons
// and icon of its box.
struct Report {
    QString text;
    int32_t buttons = 0;
    bool offersProblemLog = false;
};
KXLIB_API Report ReplacementReport(int32_t errorCount, int32_t problemCount, bool stopped, bool undo);

// Whole seconds from tick `start` to tick `now` of the unsigned 32-bit
// millisecond counter (its wrap-around does not matter).
inline int32_t ElapsedSeconds(uint32_t start, uint32_t now) { return int32_t((now - start) / 1000u); }

// The text of a delimited export file in the user's encoding: what the
// encoding cannot hold becomes "?"; no byte-order mark.
KXLIB_API QByteArray EncodeExportText(const QString& text);

// A library bitmap with its magenta ground made transparent; a null
// picture when it cannot be read.
KXLIB_API QImage TransparentPicture(int bitmapId);

// A progress sink that hands every Update to a function.
class KXLIB_API ForwardingSink : public com::DispatchObject<ForwardingSink, _IStatusIndicator> {
public:
    using Handler = std::function<void(const QString& SiteName, float PercentComplete, bool& Cancel)>;
    static const com::InterfaceDescription& dispatchTable() { return IStatusIndicator::dispatchTable(); }
    explicit ForwardingSink(Handler handler) : m_handler(std::move(handler)) {}
    void Update(const QString& SiteName, float PercentComplete, bool& Cancel) override
    {
        if (m_handler) m_handler(SiteName, PercentComplete, Cancel);
    }
    void Detach() { m_handler = nullptr; }

private:
    Handler m_handler;
};

}  // namespace kxlib::SearchWindowTexts
