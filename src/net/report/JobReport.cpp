/*
 * Passes both kinds of job report unchanged to the one shared IMReport, through the same
 * logWithDictionary call.
 */
#include "net/report/JobReport.h"

#include "net/report/IMReport.h"

void JobReport::jobPUReportWithDictionary(const std::string& name, const fd::Value& fields) {
    IMReport::shareIntance().logWithDictionary(name, fields);
}

void JobReport::jobDataReportWithDictionary(const std::string& name, const fd::Value& fields) {
    IMReport::shareIntance().logWithDictionary(name, fields);
}
