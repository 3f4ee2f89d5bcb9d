/*
 * Runs a DAO wrapper's scan between two mode switches, read before and idle after, and quotes text
 * for SQL. A failure at any step is held while the wrapper is sent to idle, and only then
 * promoted.
 */
#include "DaoScan.h"

#include <com/ClassFactory.h>
#include <com/LateBound.h>
#include <zkhandler.h>

using namespace Qt::StringLiterals;

namespace kxac90 {

namespace {
// The object library's public Scanner.
constexpr char16_t kScannerClass[] = u"{D3A85F20-7C41-4E9B-8B26-F05C9E17D4A8}";
}  // namespace

void scanDaoObject(kxdrv::IObject* self, const char16_t* className, const QString& collection,
                   const std::function<void(kxdrv::ModeConstants)>& setMode, const QString& projectName,
                   const QString& objectName, bool updatable, const QString& scanBufferName)
{
    std::optional<zkhandler::Probe> probe;
    zkhandler::OpenProbe(probe, className, u"IObject_Scan");
    try {
        KX_CALL(setMode(kxdrv::kxModeRead));
        {
            // The inner block releases the scanner before the wrapper leaves read mode.
            const auto scanner = KX_CALL(com::createObject(QString::fromUtf16(kScannerClass)));
            KX_CALL(com::call(scanner.get(), u"Scan"_s, com::Variant(projectName), com::Variant(collection),
                              com::Variant(objectName), com::Variant(updatable),
                              com::Variant(static_cast<com::IDispatch*>(self)), com::Variant(scanBufferName)));
        }
        // Still inside the try: an error here is promoted too, after a second attempt at idle.
        KX_CALL(setMode(kxdrv::kxModeIdle));
    } catch (const com::Error& e) {
        // Captured first, since the switch to idle below can raise an error of its own.
        zkhandler::CapturedError captured;
        zkhandler::CaptureError(e, captured, className, u"IObject_Scan", zkhandler::LineOf(e, __LINE__));
        try {
            setMode(kxdrv::kxModeIdle);
        } catch (const com::Error&) {
        }
        zkhandler::PromoteCaptured(captured);
    }
}

QString sqlText(const QString& text)
{
    QString quoted = text;
    // O'Brien becomes 'O''Brien'; an empty text becomes a pair of quotes.
    quoted.replace(u'\'', u"''"_s);
    return u'\'' + quoted + u'\'';
}

}  // namespace kxac90
