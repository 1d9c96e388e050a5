/*
 * Rethrows a captured exception so that the first matching handler picks its wording; a null
 * pointer gives an empty string.
 */
#include "Services/ErrorDescription.h"

#include "Platform/CaseError.h"
#include "Platform/ScreenCapture/ScreenCaptureError.h"
#include "Platform/Store/StoreError.h"

QString plainErrorDescription(std::exception_ptr error) {
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const CaseError& e) {
        return e.textualForm();
    } catch (const ScreenCaptureError& e) {
        return e.description();
    } catch (const StoreError& e) {
        return e.description();
    } catch (const std::exception& e) {
        // Must stay below the specific handlers, which would otherwise lose any type derived from
        // std::exception.
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}
