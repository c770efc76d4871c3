#pragma once

// The XML facility in one include: tree reading and writing, and event reading.
#include "foundation/XmlDocument.h"
#include "foundation/XmlElement.h"
#include "foundation/XmlOptions.h"
#include "foundation/XmlSaxParser.h"
