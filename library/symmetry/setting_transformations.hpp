// Setting transformations and Schoenflies symbols of the 230 types.
#pragma once
