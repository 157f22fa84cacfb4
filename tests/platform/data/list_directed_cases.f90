! Writes list_directed_cases.txt: what gfortran's list-directed read leaves in two reals and
! in two integers for short records, null values, slashes, repeat counts and refused forms.
!   gfortran list_directed_cases.f90 -o gen && ./gen > list_directed_cases.txt
! Each line: R (two REAL(4), bits in hexadecimal) or I (two INTEGER(4)), the record between
! bars, the iostat, and the two items; -999 is the value both items hold before the read, so
! an item still at -999 was left unchanged.
program list_directed_cases
  implicit none
  character(len=120) :: records(62)
  real :: x(2)
  integer :: k(2), i, ios
  records = [character(len=120) :: &
    '1 2', '1,2', ' 1 , 2', '1,,', ',2', ', 2', ' , 4', ',', ',,', '2*', '3*', '1 2*', &
    '2*,5', '1*,5', '1* 4', '1,', '1 ,', '1,/', '5/', '/', '1//2', '', '   ', &
    '.', '+', '-', '+.', '-.', '.e5', '1.', '.5', '+.5', '1e+', '1+', '1.5abc', '''1''', &
    '02*3', '200000000*3', '200000001*3', '1000000000*3', '99999999999*3', '0*5', &
    '200000000*', '1;2', '1'//achar(9)//'2', '1.0+3 2', '1e50 -1e39', '1e-50 3', 'inf nan', &
    '1.5d3 -2.5D-2', '1.5q2 1E+2', '+1.25 -0.0', '0.1,0.2', '16777217 3.3333333333333333333', &
    '3.4028235e38 3.4028236e38', '1.4e-45 1.17549e-38', '5.e1 -.25d0', '1.0e+00005 7d', &
    '12345678901234567890123 1', '1 2.5', &
    '0.'//repeat('0', 80)//'15e81 2', '-'//repeat('9', 100)//' 3']
  do i = 1, size(records)
    x = -999.0
    read(records(i), *, iostat=ios) x
    write(*, '("R|",a,"|",i0,"|",z8.8,1x,z8.8)') trim(records(i)), ios, x
  end do
  do i = 1, size(records)
    k = -999
    read(records(i), *, iostat=ios) k
    write(*, '("I|",a,"|",i0,"|",i0,1x,i0)') trim(records(i)), ios, k
  end do
end program
