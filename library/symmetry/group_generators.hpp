// Generator strings of the 230 space-group types and their lookup.
#pragma once
