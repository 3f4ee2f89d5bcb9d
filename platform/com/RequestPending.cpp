#include "RequestPending.h"

#include <mutex>

namespace com {

namespace {

struct Texts {
    std::mutex mutex;
    QString caption;
    QString text;
};

Texts& texts()
{
    static Texts t;
    return t;
}

}  // namespace

void SetRequestPendingMessage(const QString& caption, const QString& text)
{
    std::lock_guard lock(texts().mutex);
    texts().caption = caption;
    texts().text = text;
}

QString RequestPendingCaption()
{
    std::lock_guard lock(texts().mutex);
    return texts().caption;
}

QString RequestPendingText()
{
    std::lock_guard lock(texts().mutex);
    return texts().text;
}

}  // namespace com
