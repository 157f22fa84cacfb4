! Expected fields of the .cgf plot files, written with the file's own formats by the Fortran
! run time (single precision):
!   cgf_rows.txt    one data row (F10.6,1X,F15.5,5X,A) per line, a 6-character label "Fe", "Mn+2"
!   cgf_ranges.txt  the X range line: 0 and the rounded largest abscissa, each F6.2 after a blank
! gfortran cgf_rows.f90 -o rows && ./rows
program cgf_rows
  implicit none
  integer, parameter :: nr = 10, nx = 8
  real :: x(nr), y(nr), big(nx), top
  character(len=6) :: lab(nr)
  integer :: i

  x = (/ 26., 0.5, -0.35, 1.5, 999.9999, 1000., 0.000001, -99.99999, 12.345678, 0. /)
  y = (/ 0.945, -12.5, 99999.99, 123456789., 1.e10, -1.e9, 0.000004, -0.000006, 7.77777, 0. /)
  lab = 'Fe'
  lab(2) = 'Mn+2'
  open(7, file='cgf_rows.txt', status='replace')
  do i = 1, nr
    write(7, '(F10.6,1X,F15.5,5X,A)') x(i), y(i), lab(i)
  end do
  close(7)

  big = (/ 0.85, 96., 1.5, 0.5, -0.35, 999.85, 1000., 0. /)
  open(7, file='cgf_ranges.txt', status='replace')
  do i = 1, nx
    top = real(int(10. * big(i) + 1.)) / 10.
    write(7, '(A,1X,F6.2,1X,F6.2)') '#   XMIN XMAX     : ', 0., top
  end do
  close(7)
end program cgf_rows
