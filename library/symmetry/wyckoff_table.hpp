// The table of special Wyckoff positions per setting.
#pragma once
