#pragma once

#include <juce_core/juce_core.h>

/** The maker's web host, chosen when the product is built (REBOUNDA_WEB_HOST). */
juce::String webHost();

/** The version document the update check reads: https://<host>/brightfold/rebounda-version.json */
juce::URL versionDocumentUrl();

/** The product's web page: https://<host>/brightfold/rebounda.html */
juce::URL productWebPageUrl();
