#pragma once
// One call from the project wrappers into a driver, traced into the driver
// event log while the per-user switch DriverEventLogging is on: the call
// with its arguments, then its result text or its error number and text.
//
// Failure behaviour: the call's error is rethrown unchanged after it was
// traced; an error of the log itself reaches the caller.
// Concurrency: user-interface thread only.

#include <Kxlib.h>

#include <com/Error.h>

#include <QString>

#include <initializer_list>
#include <type_traits>
#include <utility>

namespace kxlib {

class KXLIB_API DriverTrace {
public:
    using Arguments = std::initializer_list<std::pair<QString, QString>>;

    // Runs call(); its result (a QString is traced as the result text).
    template <class F>
    static auto run(const QString& platformName, const QString& callText, Arguments arguments, F&& call)
        -> std::invoke_result_t<F>
    {
        const bool on = begin(platformName, callText, arguments);
        try {
            if constexpr (std::is_void_v<std::invoke_result_t<F>>) {
                std::forward<F>(call)();
                if (on) end(QString(), false);
            } else {
                auto result = std::forward<F>(call)();
                if (on) {
                    if constexpr (std::is_same_v<std::decay_t<decltype(result)>, QString>) end(result, true);
                    else end(QString(), false);
                }
                return result;
            }
        } catch (const com::Error& e) {
            if (on) failed(e);
            throw;
        }
    }

private:
    static bool begin(const QString& platformName, const QString& callText, Arguments arguments);
    static void end(const QString& result, bool hasResult);
    static void failed(const com::Error& e);
};

}  // namespace kxlib
