#pragma once

// The chat's card button opens the customer card; the service team's page opens the
// function pages.
void installCustomerHooks();
