! Expected screen lines of a stored configuration listed by the solution store: nine search
! parameters (numbers 2 to 18 step 2) with single-precision values, eight to a line as
! numbers (I9 each) and values (F9.4 each), each line behind the screen mark " => ".
! gfortran configuration_listing.f90 -o listing && ./listing
program configuration_listing
  implicit none
  integer :: ili(9), l
  real :: v(9)
  character(len=80) :: line
  ili = (/ (2 * l, l = 1, 9) /)
  v = (/ 0.12345, -0.5, 1.23456, 0.33333, 10.5, -2.25, 0.0, 0.99999, 123.45678 /)
  open(7, file='configuration_listing.txt', status='replace')
  write(line, '(8i9)') ili(1:8)
  write(7, '(a)') ' => ' // trim(line)
  write(line, '(8f9.4)') v(1:8)
  write(7, '(a)') ' => ' // trim(line)
  write(line, '(8i9)') ili(9:9)
  write(7, '(a)') ' => ' // trim(line)
  write(line, '(8f9.4)') v(9:9)
  write(7, '(a)') ' => ' // trim(line)
  close(7)
end program configuration_listing
