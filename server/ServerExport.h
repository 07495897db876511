#pragma once

// The one export marker of the server library. Everything else the library holds (its own
// copies of the core, the network layer and the entities) stays hidden, so a program that
// hosts the server keeps its own tables and entity factories apart from the library's.
#define BRAWLHOST_API __attribute__((visibility("default")))
