! The reading report of a reflection file of two reflections for phase 1 of pattern 1 with
! the user's d-limit 1.5 A at 1.5 A wavelength (2theta(max) = 60 degrees), written with the
! listing's layouts; the line naming the file comes between the Laue line and the count.
! gfortran reading_report.f90 -o r && ./r > reading_report.txt
program reading_report
  implicit none
  real :: dlim, xmax
  dlim = 1.5
  xmax = 60.0
  write(*, '(a,f14.6,a)') ' => Reading of reflections limited by user to d > ', dlim, ' Angtroms'
  write(*, '(32x,a,f14.6,a)') '2Theta(max) = ', xmax, ' degrees '
  write(*, '(a)') ''
  write(*, '(a,a,a)') ' => Given Laue symmetry ', 'm-3m ', ' Indices are read from file'
  write(*, '(a)') ''
  write(*, '(a,i5,a,i3,a,i3)') ' => The Number of Reflections read for phase ', 1, ' and pattern# ', 1, ' is: ', 2
end program reading_report
