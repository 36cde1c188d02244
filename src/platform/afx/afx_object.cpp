#include "platform/afx/afx_object.h"

const CRuntimeClass CObject::classCObject = {"CObject", nullptr};
