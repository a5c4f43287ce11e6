/*
 * Builds the one logger on the first call; later calls return its address.
 */
#include "ApplicationLogger.h"

#include "ApplicationLoggerImpl.h"

ApplicationLogger *ApplicationLogger::instance()
{
    static application_logger_impl::ApplicationLoggerImpl logger;
    return &logger;
}
