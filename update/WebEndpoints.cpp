/*
 * Builds the product's two https addresses from the web host fixed at build time; a build without
 * REBOUNDA_WEB_HOST does not compile.
 */
#include "update/WebEndpoints.h"

#ifndef REBOUNDA_WEB_HOST
#error "REBOUNDA_WEB_HOST names the maker's web host; the build sets it"
#endif

juce::String webHost()
{
    return REBOUNDA_WEB_HOST;
}

juce::URL versionDocumentUrl()
{
    return juce::URL ("https://" + webHost() + "/brightfold/rebounda-version.json");
}

juce::URL productWebPageUrl()
{
    return juce::URL ("https://" + webHost() + "/brightfold/rebounda.html");
}
