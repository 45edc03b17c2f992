/*
 * Holds the trace's rows as a constant array of names paired with member pointers into Unit1.
 * trace_fields hands out a view of that array, so its order is the order of every trace line.
 */
#include "demo/trace_fields.h"

namespace demo {

namespace {

// Each row sets exactly one pointer. The int rows leave flag null and destruida leaves number
// null, which is how Tracer's AfterTick tells which to print.
constexpr TraceField kFields[] = {
    {"segundos", &Unit1::segundos},
    {"navex", &Unit1::navex},
    {"navey", &Unit1::navey},
    {"direccion", &Unit1::direccion},
    {"velocidad", &Unit1::velocidad},
    {"numerito", &Unit1::numerito},
    {"destruida", nullptr, &Unit1::destruida},
    {"meteorox", &Unit1::meteorox},
    {"meteoroy", &Unit1::meteoroy},
    {"enemigox", &Unit1::enemigox},
    {"enemigoy", &Unit1::enemigoy},
    {"enemigo2x", &Unit1::enemigo2x},
    {"enemigo2y", &Unit1::enemigo2y},
    {"enemigo3x", &Unit1::enemigo3x},
    {"enemigo3y", &Unit1::enemigo3y},
    {"enemigo4x", &Unit1::enemigo4x},
    {"enemigo4y", &Unit1::enemigo4y},
    {"enemigo5x", &Unit1::enemigo5x},
    {"enemigo5y", &Unit1::enemigo5y},
    {"enemigo6x", &Unit1::enemigo6x},
    {"enemigo6y", &Unit1::enemigo6y},
    {"enemigopx", &Unit1::enemigopx},
    {"enemigopy", &Unit1::enemigopy},
    {"enemigop2x", &Unit1::enemigop2x},
    {"enemigop2y", &Unit1::enemigop2y},
    {"enemigojefex", &Unit1::enemigojefex},
    {"enemigojefey", &Unit1::enemigojefey},
};

}  // namespace

std::span<const TraceField> trace_fields() {
  return kFields;
}

}  // namespace demo
