/*
 * Keeps one shared maker, created empty on first use, so start-up code can install into it
 * whatever the initialization order.
 */
#include "promotion/intelligent/IMIntelligentCouponRow.h"

IMIntelligentCouponRow::Maker& IMIntelligentCouponRow::maker() {
    static Maker installed;
    return installed;
}
