#include "templates/ExpandTemplate.h"

namespace vantor {

// The macro scan is being written; until then a template passes through unchanged.
Text ExpandTemplate(TextView templateText, ExpansionContext& /*context*/) {
    return Text(templateText);
}

} // namespace vantor
